#pragma once
// The desktop's platform services: the plugin's methods answered with the clipboard, the window
// and the locale; no ads (the logging network offers none); no push messages.
#include "engine/engine.h"

namespace sdl {

// Call after the game scene is built and before it starts.
void UseDesktopServices(engine::Scene& scene);

}  // namespace sdl
