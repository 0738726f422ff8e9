#pragma once
// The main menu.
#include <string>

#include "classic/house_rules.h"
#include "classic/offline_enums.h"
#include "engine/engine.h"

namespace scene {

// Where the board picture stands, and where it moves to make room for "Continue".
namespace main_menu_layout {
inline constexpr float kBoardY = 190, kBoardSide = 520;
inline constexpr float kSmallBoardY = 305, kSmallBoardSide = 300;
inline constexpr float kContinueY = 20;
}  // namespace main_menu_layout

// Builds "MainMenu_Panel" under `parent`: title, play with friends, play with computer, the rule
// set choice, the sound button "Sound" (child 0 shows sound on, child 1 sound off), a vibration
// switch, the quit button, "Button_Share" (shares the game line) and "Button_Challenges" (the
// level screen); "Button_Continue" (with its line "Summary") above the others while a kept match
// can be continued. The buttons act through the controllers' instances.
// The one-line hint under the rule set buttons, for the rule set chosen.
const char* RuleSetHint(OfflineGamePlayMode mode);
// The hint with the house rules chosen, when any, on a second line.
std::string RuleHint(OfflineGamePlayMode mode, const classic_rules::HouseRules& house);

engine::GameObject& BuildMainMenu(engine::GameObject& parent, engine::Vec2 screenSize);

}  // namespace scene
