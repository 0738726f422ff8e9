#pragma once
// The game's icon (the browser page's home-screen icon), drawn in code like every other picture.
#include "engine/sprite.h"

namespace art {

// A square icon of `pixels` per side: the board on the menu's backdrop colours. `maskable` fills
// the whole square and keeps the board inside the middle 80 % circle that launchers may cut to;
// otherwise the corners are rounded and transparent. Sides outside 16..2048 give an empty image.
engine::Image AppIcon(int pixels, bool maskable);

}  // namespace art
