#pragma once
// The main menu.
#include "engine/engine.h"

namespace scene {

// Builds "MainMenu_Panel" under `parent`: title, play with friends, play with computer, the rule
// set choice, the sound button "Sound" (child 0 shows sound on, child 1 sound off), a vibration
// switch, the quit button and "Button_Share" (shares the game line). The buttons act through the
// controllers' instances.
engine::GameObject& BuildMainMenu(engine::GameObject& parent, engine::Vec2 screenSize);

}  // namespace scene
