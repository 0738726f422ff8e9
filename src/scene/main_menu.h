#pragma once
// The main menu.
#include "classic/offline_enums.h"
#include "engine/engine.h"

namespace scene {

// Builds "MainMenu_Panel" under `parent`: title, play with friends, play with computer, the rule
// set choice, the sound button "Sound" (child 0 shows sound on, child 1 sound off), a vibration
// switch, the quit button, "Button_Share" (shares the game line) and "Button_Challenges" (the
// level screen). The buttons act through the controllers' instances.
// The one-line hint under the rule set buttons, for the rule set chosen.
const char* RuleSetHint(OfflineGamePlayMode mode);

engine::GameObject& BuildMainMenu(engine::GameObject& parent, engine::Vec2 screenSize);

}  // namespace scene
