#pragma once
// The sound and vibration switches: on the main menu, and in the settings panel that a match and
// a level open from their screens (the match or level waits behind it, as behind the quit question).
#include <vector>

#include "engine/engine.h"

namespace scene {

// "Sound": an icon button whose child 0 shows while sound is on and child 1 while it is off. It
// flips the sound through the sound manager; with `showStoredState` it also shows the stored
// switch itself (the main menu's button is kept in step by the sound manager instead).
engine::GameObject& BuildSoundButton(engine::GameObject& parent, engine::Vec2 position, bool showStoredState);
// "Vibration": an icon button showing and flipping the stored vibration switch.
engine::GameObject& BuildVibrationButton(engine::GameObject& parent, engine::Vec2 position);

// "SettingsPanel" (hidden): the two switches with their names and a close button. It holds the
// given parts' time while it shows.
engine::GameObject& BuildSettingsPanel(engine::GameObject& parent, engine::Vec2 screenSize,
                                       std::vector<engine::Ref<engine::TimeHold>> holds);
// "Button_Settings": opens that panel on the pop-up stack.
engine::GameObject& BuildSettingsButton(engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size,
                                        engine::GameObject& panel);

}  // namespace scene
