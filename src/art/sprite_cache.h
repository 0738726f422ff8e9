#pragma once
// One sprite per key for the picture catalogue, shared between callers and threads.
#include <functional>
#include <string>

#include "art/canvas.h"
#include "engine/sprite.h"

namespace art {

engine::SpritePtr CachedSprite(const std::string& key, Vec2 unitsSize, std::function<engine::Image()> make);

// A canvas of `pixelsX` x `pixelsY` whose drawing units are the sprite's own: origin at the centre,
// y up, `unitsSize` across.
Canvas SpriteCanvas(int pixelsX, int pixelsY, Vec2 unitsSize);

}  // namespace art
