/*
 * Translates house rules and turn speeds to and from their text names. One table pairs each rule
 * name with a pointer to its flag, so writing and reading a list walk the same pairs; the speed
 * parser likewise tries each speed against the name the writer gives it.
 */
#include "classic/house_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace classic_rules {

namespace {
using Flag = bool HouseRules::*;
// Lists are written in this order, whatever order they were read in. The error text in
// ParseRuleList spells the names out again and has to be kept in step.
constexpr std::array<std::pair<const char*, Flag>, 5> kRules{{
    {"plain-dice", &HouseRules::plainDice},
    {"no-safe", &HouseRules::noSafeSquares},
    {"blocks", &HouseRules::blocks},
    {"leave-on-1", &HouseRules::leaveOnOne},
    {"teams", &HouseRules::teams},
}};
}  // namespace

std::string RuleList(const HouseRules& house) {
    std::string list;
    for (const auto& [name, flag] : kRules)
        if (house.*flag) list += (list.empty() ? "" : ",") + std::string(name);
    return list;
}

bool ParseRuleList(std::string_view list, HouseRules& house, std::string& error) {
    // Work on a copy, so an unknown name leaves the caller's rules untouched; the speed is carried
    // over unchanged.
    HouseRules read = house;
    for (const auto& [name, flag] : kRules) read.*flag = false;
    if (list == "none") list = {};
    // For "blocks,teams" (12 characters) the items start at 0 and 7, and the next start, 13, ends
    // the loop. After a trailing comma the start equals the size, so an empty item is read and
    // refused.
    for (size_t at = 0; !list.empty() && at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string_view item = list.substr(at, comma - at);
        at = comma + 1;
        bool known = false;
        for (const auto& [name, flag] : kRules)
            if (item == name) read.*flag = known = true;
        if (!known) {
            error = "unknown house rule \"" + std::string(item) + "\" (known: plain-dice, no-safe, blocks, leave-on-1, teams)";
            return false;
        }
    }
    house = read;
    return true;
}

const char* SpeedName(TurnSpeed speed) {
    switch (speed) {
        case TurnSpeed::Normal: return "normal";
        case TurnSpeed::Fast: return "fast";
        case TurnSpeed::Instant: return "instant";
    }
    return "normal";
}

std::optional<TurnSpeed> SpeedFromName(std::string_view name) {
    for (TurnSpeed s : {TurnSpeed::Normal, TurnSpeed::Fast, TurnSpeed::Instant})
        if (name == SpeedName(s)) return s;
    return std::nullopt;
}

}  // namespace classic_rules
