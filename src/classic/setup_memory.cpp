/*
 * Reads and writes the last setup choices in the settings store. The readers check what is stored
 * and fall back to a default, so a damaged or foreign value never reaches the panels. The Remember
 * functions store values unchecked and skip those already there.
 */
#include "classic/setup_memory.h"

#include <algorithm>

namespace setup_memory {

namespace {
// Values are only written when they change, so a repeated match does not rewrite the file.
void SetInt(engine::Settings& settings, const char* key, int value) {
    // HasKey comes first because reading a missing key may give a value equal to the new one,
    // which would then never be stored.
    if (!settings.HasKey(key) || settings.GetInt(key) != value) settings.SetInt(key, value);
}
}  // namespace

// Rows count from 0 and keys from 1: row 0 gives LastPlayerName1.
std::string NameKey(int row) { return "LastPlayerName" + std::to_string(row + 1); }

int Players(const engine::Settings& settings, bool computer) {
    const int players = settings.GetInt(computer ? kComputerPlayers : kFriendsPlayers, 2);
    return players >= 2 && players <= 4 ? players : 2;
}

// A name that is too long or holds a control character is dropped whole, not cut. The cast to
// unsigned char keeps bytes of 0x80 and above, as in UTF-8 letters, from turning negative and
// counting as control characters.
std::string Name(const engine::Settings& settings, int row) {
    std::string name = settings.GetString(NameKey(row), "");
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return name.size() <= kMaxNameBytes && !control ? name : std::string();
}

int Colour(const engine::Settings& settings, bool computer) {
    const int colour = settings.GetInt(computer ? kColour : kFriendsColour, 0);
    return colour >= 0 && colour < 4 ? colour : 0;
}

OfflineGamePlayMode Rules(const engine::Settings& settings) {
    return settings.GetInt(kRules, 0) == 1 ? OfflineGamePlayMode::QUICK_MODE : OfflineGamePlayMode::CLASSIC_MODE;
}

classic_rules::ComputerLevel ComputerLevel(const engine::Settings& settings) {
    const int level = settings.GetInt(kComputerLevel, 0);
    // Hard is taken as the highest level; one added after it would read back as Easy until this
    // bound changes.
    const bool known = level >= 0 && level <= static_cast<int>(classic_rules::ComputerLevel::Hard);
    return known ? static_cast<classic_rules::ComputerLevel>(level) : classic_rules::ComputerLevel::Easy;
}

// Splits the stored list at its commas, parses each piece alone and joins the accepted ones for
// one final parse. From "plain-dice,xyz,teams", with xyz unknown, "plain-dice,teams" is kept.
classic_rules::HouseRules HouseRules(const engine::Settings& settings) {
    classic_rules::HouseRules house;
    std::string list = settings.GetString(kHouseRules, "");
    std::string kept, error;
    // Each known name on its own, so one unknown name (from a later version) loses nothing else.
    for (size_t at = 0; at <= list.size();) {
        // Without a further comma the piece runs to the end of the list, and the step past it ends
        // the loop.
        const size_t comma = std::min(list.find(',', at), list.size());
        classic_rules::HouseRules one;
        if (classic_rules::ParseRuleList(list.substr(at, comma - at), one, error))
            kept += (kept.empty() ? "" : ",") + classic_rules::RuleList(one);
        at = comma + 1;
    }
    classic_rules::ParseRuleList(kept, house, error);
    // The speed has its own key and is set after the list is parsed, so the stored speed has the
    // last word.
    house.speed = classic_rules::SpeedFromName(settings.GetString(kTurnSpeed, "normal")).value_or(classic_rules::TurnSpeed::Normal);
    return house;
}

void RememberPlayers(engine::Settings& settings, bool computer, int players) {
    SetInt(settings, computer ? kComputerPlayers : kFriendsPlayers, players);
}

void RememberName(engine::Settings& settings, int row, const std::string& name) {
    const std::string key = NameKey(row);
    if (!settings.HasKey(key) || settings.GetString(key) != name) settings.SetString(key, name);
}

void RememberColour(engine::Settings& settings, bool computer, int colour) {
    SetInt(settings, computer ? kColour : kFriendsColour, colour);
}

void RememberRules(engine::Settings& settings, OfflineGamePlayMode rules) {
    SetInt(settings, kRules, rules == OfflineGamePlayMode::QUICK_MODE ? 1 : 0);
}

void RememberComputerLevel(engine::Settings& settings, classic_rules::ComputerLevel level) {
    SetInt(settings, kComputerLevel, static_cast<int>(level));
}

// List and speed are compared separately, so changing one does not rewrite the other.
void RememberHouseRules(engine::Settings& settings, const classic_rules::HouseRules& house) {
    const std::string list = classic_rules::RuleList(house);
    if (!settings.HasKey(kHouseRules) || settings.GetString(kHouseRules) != list) settings.SetString(kHouseRules, list);
    const std::string speed = classic_rules::SpeedName(house.speed);
    if (!settings.HasKey(kTurnSpeed) || settings.GetString(kTurnSpeed) != speed) settings.SetString(kTurnSpeed, speed);
}

}  // namespace setup_memory
