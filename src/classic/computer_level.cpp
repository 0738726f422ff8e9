/*
 * Settles a throw that leaves no real choice first, then sends Easy to the fixed chain and the
 * other levels to one shared search that differs between them only in how many throws it looks
 * ahead. The level names live in a single switch, and the parser derives its lower-case spellings
 * from it.
 */
#include "classic/computer_level.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "classic/computer_search.h"

namespace classic_rules {

const char* LevelName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy: return "Easy";
        case ComputerLevel::Medium: return "Medium";
        case ComputerLevel::Hard: return "Hard";
    }
    return "Easy";
}

// Only the first letter of each level name is lowered, so a name with a later capital would never
// match: "HARD" becomes "hard" and meets "Hard" as "hard".
std::optional<ComputerLevel> ParseLevel(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Medium, ComputerLevel::Hard}) {
        std::string name = LevelName(level);
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        if (lower == name) return level;
    }
    return std::nullopt;
}

int ThrowsAheadOf(ComputerLevel level) { return level == ComputerLevel::Hard ? 2 : 0; }

namespace {
// Positions a choice may judge: about 1 ms natively and a few in the browser's wasm; fewer than
// one choice in a hundred needs more (bench/computer_bench.cpp).
constexpr long kPositionBudget = 2000;
}  // namespace

int PickToken(ComputerLevel level, const MatchState& match, int thrown) {
    const TokenIds movable = MovableTokens(match, thrown);
    if (movable.size == 0) return -1;
    if (movable.size == 1 || AllOnOnePosition(match, movable)) return movable.at[0];
    if (level == ComputerLevel::Easy) return ComputerPick(match, movable, thrown);
    // Over budget, Hard drops from 2 throws ahead to 1 and then 0, where the answer stands
    // whatever the count.
    return SearchPick(match, thrown, ThrowsAheadOf(level), WeightsFor(match.quick, static_cast<int>(match.order.size())),
                      kPositionBudget);
}

}  // namespace classic_rules
