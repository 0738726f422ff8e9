#include "classic/setup_memory.h"

#include <algorithm>

namespace setup_memory {

namespace {
// Values are only written when they change, so a repeated match does not rewrite the file.
void SetInt(engine::Settings& settings, const char* key, int value) {
    if (!settings.HasKey(key) || settings.GetInt(key) != value) settings.SetInt(key, value);
}
}  // namespace

std::string NameKey(int row) { return "LastPlayerName" + std::to_string(row + 1); }

int Players(const engine::Settings& settings, bool computer) {
    const int players = settings.GetInt(computer ? kComputerPlayers : kFriendsPlayers, 2);
    return players >= 2 && players <= 4 ? players : 2;
}

std::string Name(const engine::Settings& settings, int row) {
    std::string name = settings.GetString(NameKey(row), "");
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return name.size() <= kMaxNameBytes && !control ? name : std::string();
}

int Colour(const engine::Settings& settings) {
    const int colour = settings.GetInt(kColour, 0);
    return colour >= 0 && colour < 4 ? colour : 0;
}

OfflineGamePlayMode Rules(const engine::Settings& settings) {
    return settings.GetInt(kRules, 0) == 1 ? OfflineGamePlayMode::QUICK_MODE : OfflineGamePlayMode::CLASSIC_MODE;
}

classic_rules::ComputerLevel ComputerLevel(const engine::Settings& settings) {
    const int level = settings.GetInt(kComputerLevel, 0);
    const bool known = level >= 0 && level <= static_cast<int>(classic_rules::ComputerLevel::Hard);
    return known ? static_cast<classic_rules::ComputerLevel>(level) : classic_rules::ComputerLevel::Easy;
}

void RememberPlayers(engine::Settings& settings, bool computer, int players) {
    SetInt(settings, computer ? kComputerPlayers : kFriendsPlayers, players);
}

void RememberName(engine::Settings& settings, int row, const std::string& name) {
    const std::string key = NameKey(row);
    if (!settings.HasKey(key) || settings.GetString(key) != name) settings.SetString(key, name);
}

void RememberColour(engine::Settings& settings, int colour) { SetInt(settings, kColour, colour); }

void RememberRules(engine::Settings& settings, OfflineGamePlayMode rules) {
    SetInt(settings, kRules, rules == OfflineGamePlayMode::QUICK_MODE ? 1 : 0);
}

void RememberComputerLevel(engine::Settings& settings, classic_rules::ComputerLevel level) {
    SetInt(settings, kComputerLevel, static_cast<int>(level));
}

}  // namespace setup_memory
