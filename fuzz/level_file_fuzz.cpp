// The level-file loader on any bytes: it never crashes or throws, a file it accepts holds only
// levels that keep every limit (so play is defined), and a file it refuses gives no levels and
// one line per fault, each naming the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "challenge/challenge_rules.h"
#include "challenge/level_limits.h"
#include "challenge/level_file.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const challenge::LevelFileReading reading = challenge::ReadLevelFile(text, "fuzz.json");
    if (!reading.ok()) {
        Check(reading.levels.Levels.empty());
        for (const std::string& line : reading.faults) Check(line.rfind("fuzz.json", 0) == 0 && line.find('\n') == std::string::npos);
        return 0;
    }
    Check(!reading.levels.Levels.empty());
    for (size_t i = 0; i < reading.levels.Levels.size(); ++i) {
        const Challange& level = reading.levels.Levels[i];
        std::vector<std::string> faults;
        challenge::CheckLevel(level, static_cast<int>(i) + 1, "again", faults);
        Check(faults.empty());
        // What the rules do with an accepted level stays on the path: every follow-up move ends on it.
        const std::vector<challenge::BoardElement> elements = challenge::ElementsOf(level);
        for (const challenge::BoardElement& e : elements) {
            const int end = challenge::FollowUpEnd(e.type, e.value, e.position);
            Check(end >= 0 && end <= challenge::kFinalSquare);
        }
        // The sums play makes stay within the level limits (an overflow aborts under UBSan).
        Check(level.tokens.size() <= static_cast<size_t>(challenge::kMaxTokens));
        Check(level.dice_count >= 1 && level.dice_count <= challenge::kMaxDiceCount);
        for (int square = 0; square <= challenge::kFinalSquare; ++square) {
            const challenge::SquareOutcome outcome = challenge::ResolveSquare(elements, square);
            Check(outcome.extraThrows >= 0 && outcome.extraThrows <= challenge::kMaxThrowsAddedBySquare);
            Check(challenge::BudgetAfterExtraThrows(challenge::kMaxThrowsLeft - 1, outcome.extraThrows) <= challenge::kMaxThrowsLeft);
        }
    }
    return 0;
}
