#pragma once
// The quit question "Quit_Panel" (hidden at start): the message at "Quit_Panel/BG/Text" and the
// answers "BG/Button_Yes" and "BG/Button_No", which answer the QuitQuestion.
#include "engine/engine.h"

namespace scene {

engine::GameObject& BuildQuitPanel(engine::GameObject& parent, engine::Vec2 screenSize);

}  // namespace scene
