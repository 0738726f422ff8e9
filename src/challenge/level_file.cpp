/*
 * Turns the text of a level file into checked levels in two passes: first the JSON of each level
 * is read into a record, then the record's numbers are tested against the rules of play. Both
 * passes add to one list of faults, and the levels are handed out only if that list is still empty
 * at the end. Reading the file from disk is a separate step that yields plain text, so text from
 * another source goes through the same checks. The rule check needs only a record, so it also
 * serves levels that did not come from a file.
 */
#include "challenge/level_file.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "challenge/challenge_rules.h"
#include "challenge/level_limits.h"
#include "engine/json_reader.h"
#include "engine/small_file.h"

namespace challenge {

namespace {

using nlohmann::json;

// Each entry of the array `key` read by `readOne`.
template <class Record, class ReadOne>
std::vector<Record> ReadRecords(const json& level, const std::string& key, const std::string& where, ReadOne readOne) {
    // The place handed to `readOne` grows with the nesting, so a fault in the first bomb of level
    // 3 starts with the source, then "level 3: bomb[0]". An exception from `readOne` passes
    // straight through, so a partly filled list is never returned.
    std::vector<Record> out;
    const json& array = engine::ReadArrayKey(level, key, where);
    for (size_t i = 0; i < array.size(); ++i) out.push_back(readOne(array[i], where + ": " + key + "[" + std::to_string(i) + "]"));
    return out;
}

// No range is tested here; that is left to CheckLevel. The first JsonError abandons the whole
// level, so such a level gives one fault and never reaches the rule check.
Challange ReadLevel(const json& object, const std::string& where) {
    Challange c;
    c.level = engine::ReadKey<int>(object, "level", where);
    c.dice_count = engine::ReadKey<int>(object, "dice_count", where);
    c.tokens_reachable = engine::ReadKey<int>(object, "tokens_reachable", where);
    c.level_info = engine::ReadKey<std::string>(object, "level_info", where);
    c.tokens = ReadRecords<Token>(object, "tokens", where, [](const json& o, const std::string& w) {
        return Token{engine::ReadKey<int>(o, "token_pos", w)};
    });
    c.bomb = ReadRecords<Bomb>(object, "bomb", where, [](const json& o, const std::string& w) {
        return Bomb{engine::ReadKey<int>(o, "bomb_pos", w)};
    });
    c.power = ReadRecords<Power>(object, "power", where, [](const json& o, const std::string& w) {
        return Power{engine::ReadKey<int>(o, "power_pos", w)};
    });
    c.dice = ReadRecords<Dices>(object, "dice", where, [](const json& o, const std::string& w) {
        // The braces fill by position: value before square here, but square before value for
        // PlusMinus below. All are ints, so a swap would compile unnoticed.
        return Dices{engine::ReadKey<int>(o, "dice_value", w), engine::ReadKey<int>(o, "dice_pos", w)};
    });
    c.plus_minus = ReadRecords<PlusMinus>(object, "plus_minus", where, [](const json& o, const std::string& w) {
        return PlusMinus{engine::ReadKey<int>(o, "pos", w), engine::ReadKey<int>(o, "val", w)};
    });
    return c;
}

// The yard (-1) is not on the path, so board elements cannot stand there; tokens need their own
// test for it.
bool OnPath(int p) { return p >= 0 && p <= kFinalSquare; }

}  // namespace

// Goes on after a fault so that one call reports as many as it can. Later steps therefore have to
// guard themselves against numbers already found wrong.
void CheckLevel(const Challange& c, int place, const std::string& where, std::vector<std::string>& faults) {
    auto fault = [&](const std::string& key, const std::string& what) {
        faults.push_back(where + ": key \"" + key + "\": " + what);
    };
    auto is = [](int v) { return " (is " + std::to_string(v) + ")"; };

    if (c.level != place) fault("level", "must be " + std::to_string(place) + ", its place in the file" + is(c.level));
    if (c.dice_count < 1) fault("dice_count", "must be at least 1" + is(c.dice_count));
    if (c.dice_count > kMaxDiceCount) fault("dice_count", "must be at most " + std::to_string(kMaxDiceCount) + is(c.dice_count));
    if (c.tokens.size() > static_cast<size_t>(kMaxTokens))
        fault("tokens", "a level has at most " + std::to_string(kMaxTokens) + " tokens (has " + std::to_string(c.tokens.size()) + ")");
    const int tokenCount = static_cast<int>(c.tokens.size());  // a 4 MiB file holds far fewer than INT_MAX
    if (tokenCount == 0) fault("tokens", "a level needs at least one token");
    // Tokens that start on the final square cannot count towards the goal. With tokens at 56, 10
    // and -1 this ends at 2, so a goal of 1 or 2 passes and 3 is refused.
    int notHome = 0;
    for (int i = 0; i < tokenCount; ++i) {
        const int p = c.tokens[static_cast<size_t>(i)].token_pos;
        const std::string key = "tokens[" + std::to_string(i) + "].token_pos";
        if (p != kYard && !OnPath(p)) fault(key, "must be -1 (the yard) or a square from 0 to 56" + is(p));
        // The order of the tokens matters: a fifth token at -1 is refused, while the same token at
        // 0 is accepted.
        if (p == kYard && i >= kYardSpots) fault(key, "only tokens 0 to 3 have a yard spot");
        if (p != kFinalSquare) ++notHome;
    }
    // Without tokens the allowed range would be "1 to 0", a second fault for a cause already
    // reported.
    if (tokenCount > 0 && (c.tokens_reachable < 1 || c.tokens_reachable > notHome))
        fault("tokens_reachable", "must be from 1 to the " + std::to_string(notHome) + " tokens not yet home" +
                                      is(c.tokens_reachable));

    // What stands on each square, for the shared-square limits.
    std::map<int, std::vector<ElementType>> squares;
    // A square off the path gets its fault but never enters `squares`, so the sharing rules see
    // real squares only.
    auto place_at = [&](ElementType t, int p, const std::string& key) {
        if (!OnPath(p)) fault(key, "must be a square from 0 to 56" + is(p));
        else squares[p].push_back(t);
    };
    for (size_t i = 0; i < c.bomb.size(); ++i)
        place_at(ElementType::Bomb, c.bomb[i].bomb_pos, "bomb[" + std::to_string(i) + "].bomb_pos");
    for (size_t i = 0; i < c.power.size(); ++i) {
        const std::string key = "power[" + std::to_string(i) + "].power_pos";
        if (c.power[i].power_pos == kFinalSquare) fault(key, "a power-up cannot stand on the final square 56");
        place_at(ElementType::PowerUp, c.power[i].power_pos, key);
    }
    // Summed because each element may pass alone: 60 and 50 throws on one square make 110, above
    // the limit of 99. Values out of range are left out, so they cause no second fault here.
    std::map<int, long long> throwsAdded;  // by square
    for (size_t i = 0; i < c.dice.size(); ++i) {
        const int value = c.dice[i].dice_value;
        if (value < 0 || value > kMaxThrowsAddedBySquare)
            fault("dice[" + std::to_string(i) + "].dice_value",
                  "must add from 0 to " + std::to_string(kMaxThrowsAddedBySquare) + " throws" + is(value));
        else if (OnPath(c.dice[i].dice_pos)) throwsAdded[c.dice[i].dice_pos] += value;
        place_at(ElementType::ExtraDice, c.dice[i].dice_pos, "dice[" + std::to_string(i) + "].dice_pos");
    }
    for (const auto& [p, added] : throwsAdded)
        if (added > kMaxThrowsAddedBySquare)
            fault("square " + std::to_string(p), "its extra-dice squares add " + std::to_string(added) + " throws, more than " +
                                                     std::to_string(kMaxThrowsAddedBySquare));
    // Plus, minus and power-up square -> where it carries a token. A power-up counts too: a minus
    // square on 56 could send a token back onto it, and round again for ever.
    std::map<int, int> carries;
    for (const Power& p : c.power)
        if (OnPath(p.power_pos) && p.power_pos != kFinalSquare) carries[p.power_pos] = FollowUpEnd(ElementType::PowerUp, 0, p.power_pos);
    for (size_t i = 0; i < c.plus_minus.size(); ++i) {
        const PlusMinus& pm = c.plus_minus[i];
        const std::string key = "plus_minus[" + std::to_string(i) + "]";
        if (pm.val == 0) fault(key + ".val", "must not be 0");
        // Bounded before any sum: a value near INT_MAX or INT_MIN would overflow the move's end.
        const bool inRange = pm.val >= -kMaxPlusMinus && pm.val <= kMaxPlusMinus;
        if (!inRange)
            fault(key + ".val", "must be from -" + std::to_string(kMaxPlusMinus) + " to " + std::to_string(kMaxPlusMinus) + is(pm.val));
        // A zero already has its fault and counts as a minus here, so it still takes part in the
        // sharing rules.
        const ElementType t = pm.val >= 1 ? ElementType::Plus : ElementType::Minus;
        place_at(t, pm.pos, key + ".pos");
        if (!OnPath(pm.pos) || pm.val == 0 || !inRange) continue;
        // A plus of 6 on square 50 ends on 56 and passes; a plus of 7 would end on 57 and is
        // refused. Only ends on the path are stored, which keeps the chain walk below on real
        // squares.
        const int end = FollowUpEnd(t, pm.val, pm.pos);
        if (!OnPath(end))
            fault(key + ".val", std::string(t == ElementType::Plus ? "carries a token past square 56" : "carries a token back past square 0") +
                                    " (from " + std::to_string(pm.pos) + " by " + std::to_string(pm.val) + ")");
        else carries[pm.pos] = end;
    }

    for (const auto& [p, kinds] : squares) {
        int moving = 0, extra = 0, blocking = 0;
        for (ElementType t : kinds) {
            // Two of the same kind count as well, so two plus squares in one place are refused.
            // This also justifies `carries` holding a single end per square.
            if (t == ElementType::Plus || t == ElementType::Minus || t == ElementType::PowerUp) ++moving;
            if (t == ElementType::ExtraDice) ++extra;
            if (t == ElementType::Bomb || t == ElementType::PowerUp) ++blocking;
        }
        const std::string square = "square " + std::to_string(p);
        if (moving > 1) fault(square, "at most one of plus, minus and power-up may stand on one square");
        if (extra > 0 && blocking > 0) fault(square, "an extra-dice square cannot share a square with a bomb or a power-up");
        // The bomb's shake would end the level while the other element's move is still under way.
        const bool bomb = std::find(kinds.begin(), kinds.end(), ElementType::Bomb) != kinds.end();
        if (bomb && moving > 0) fault(square, "a bomb cannot share a square with a plus, minus or power-up");
    }

    // Every chain of plus and minus moves must end.
    for (const auto& [start, first] : carries) {
        // A plus of 3 on square 10 and a minus of 3 on 13 lead 10, 13, 10; the second visit to 10
        // fails to insert and is reported. The walk from 13 reports the same loop again. Since
        // squares are finite, each walk ends.
        std::set<int> seen{start};
        for (int at = first;;) {
            if (!seen.insert(at).second) {
                fault("plus_minus", "the chain from square " + std::to_string(start) + " comes back to square " +
                                        std::to_string(at) + " and never ends");
                break;
            }
            auto next = carries.find(at);
            if (next == carries.end()) break;
            at = next->second;
        }
    }
}

// `why` may be null, and it is written only on failure.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string* why) {
    engine::SmallFile read = engine::ReadSmallFile(file, kMaxLevelFileBytes);
    if (read.status == engine::SmallFile::Status::Ok) return std::move(read.text);
    if (why) *why = read.reason;
    return std::nullopt;
}

LevelFileReading ReadLevelFile(const std::string& text, const std::string& source) {
    LevelFileReading reading;
    Challanges levels;
    try {
        const json root = engine::ParseJson(text, source);
        const json& array = engine::ReadArrayKey(root, "Levels", source);
        if (array.empty()) reading.faults.push_back(source + ": key \"Levels\": the file has no levels");
        for (size_t i = 0; i < array.size(); ++i) {
            // Taken from the array index, not from the count of levels kept, so later levels keep
            // their right number after one that could not be read.
            const int place = static_cast<int>(i) + 1;
            const std::string where = source + ": level " + std::to_string(place);
            // Caught per level, so one unreadable level does not hide the faults of those after
            // it. The outer catch is for text that is not JSON or lacks a usable "Levels" array.
            try {
                Challange level = ReadLevel(array[i], where);
                CheckLevel(level, place, where, reading.faults);
                levels.Levels.push_back(std::move(level));
            } catch (const engine::JsonError& e) {
                reading.faults.push_back(e.what());
            }
        }
    } catch (const engine::JsonError& e) {
        reading.faults.push_back(e.what());
    }
    // A level with rule faults was still appended above, so this test is what keeps it from the
    // caller.
    if (reading.ok()) reading.levels = std::move(levels);
    return reading;
}

}  // namespace challenge
