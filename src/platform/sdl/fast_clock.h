#pragma once
// Moving a scene's clock without real time passing: every due wait, delayed call and tween end
// in between gets its own frame, as the engine's fast mode promises.
#include <string>

#include "engine/scene.h"

namespace sdl {

// Advances the clock to exactly `seconds` (nothing happens when it is already there or past).
// False (and `error`) when the scene keeps asking for frames at one moment without end.
bool AdvanceTo(engine::Scene& scene, double seconds, std::string* error);

// Runs until nothing is due any more (the game waits for a person). False (and `error`) when the
// game is still busy `limitSeconds` of game time later.
bool RunUntilIdle(engine::Scene& scene, double limitSeconds, std::string* error);

}  // namespace sdl
