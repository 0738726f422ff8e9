#pragma once
// The game's sound clips, synthesized the first time they are played.
#include <string>
#include <vector>

#include "engine/sprite.h"

namespace art {

// The clip for one of the sound manager's clip names (such as "rollDice" or "Sound_Bomb"), the same
// clip on every call; nullptr for a name the game does not have.
engine::AudioClipPtr Clip(const std::string& name);

// Every name that Clip knows.
const std::vector<std::string>& ClipNames();

}  // namespace art
