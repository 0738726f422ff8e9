#pragma once
// The desktop game's scene: the game scene with the level file and debug dice the options ask
// for, and the desktop's own platform services. The game's main and the tests use it alike.
#include "platform/sdl/options.h"
#include "platform/sdl/session.h"

namespace sdl {

SceneBuilder DesktopGameBuilder(const AppOptions& options);

}  // namespace sdl
