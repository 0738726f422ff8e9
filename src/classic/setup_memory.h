#pragma once
// The last classic setup (player counts, names, the colour of each panel's first seat, the rule set), kept as
// values of the settings store so that the setup panels open with it the next time.
#include <string>

#include "classic/computer_level.h"
#include "classic/house_rules.h"
#include "classic/offline_enums.h"
#include "engine/settings.h"

namespace setup_memory {

inline constexpr const char* kFriendsPlayers = "LastFriendsPlayers";
inline constexpr const char* kComputerPlayers = "LastComputerPlayers";
// The colour index of seat 0 in the last match from each panel: the person's colour against the
// computer, the first name's colour among friends (the other seats follow it round the board).
inline constexpr const char* kColour = "LastColour";
inline constexpr const char* kFriendsColour = "LastFriendsColour";
inline constexpr const char* kRules = "LastRules";
inline constexpr const char* kComputerLevel = "LastComputerLevel";  // 0 Easy, 1 Medium, 2 Hard
// The house rules as their list ("plain-dice,teams"), and the turn speed ("fast").
inline constexpr const char* kHouseRules = "LastHouseRules";
inline constexpr const char* kTurnSpeed = "LastTurnSpeed";
// "LastPlayerName1" to "LastPlayerName4", by row of the friends panel.
std::string NameKey(int row);
// Longer texts are not names a field gave (twelve characters of up to four bytes).
inline constexpr std::size_t kMaxNameBytes = 48;

// Each reads back a usable value, else the panel's default (2 players, no name, red, classic).
int Players(const engine::Settings& settings, bool computer);
std::string Name(const engine::Settings& settings, int row);
int Colour(const engine::Settings& settings, bool computer);
OfflineGamePlayMode Rules(const engine::Settings& settings);
classic_rules::ComputerLevel ComputerLevel(const engine::Settings& settings);  // else Easy
// Unknown names in a stored list are dropped; nothing stored is all off at normal speed.
classic_rules::HouseRules HouseRules(const engine::Settings& settings);

void RememberPlayers(engine::Settings& settings, bool computer, int players);
void RememberName(engine::Settings& settings, int row, const std::string& name);
void RememberColour(engine::Settings& settings, bool computer, int colour);
void RememberRules(engine::Settings& settings, OfflineGamePlayMode rules);
void RememberComputerLevel(engine::Settings& settings, classic_rules::ComputerLevel level);
void RememberHouseRules(engine::Settings& settings, const classic_rules::HouseRules& house);

}  // namespace setup_memory
