#pragma once
// One sprite per key for the picture catalogue, shared between callers and threads.
#include <functional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "engine/sprite.h"

namespace art {

engine::SpritePtr CachedSprite(const std::string& key, Vec2 unitsSize, std::function<engine::Image()> make);

// A canvas of `pixelsX` x `pixelsY` whose drawing units are the sprite's own: origin at the centre,
// y up, `unitsSize` across.
Canvas SpriteCanvas(int pixelsX, int pixelsY, Vec2 unitsSize);

// Makes the pixels of every sprite not made yet, on several threads (pictures are independent),
// so that the first frame that shows them does not draw them one after another.
void MakeInParallel(const std::vector<engine::SpritePtr>& sprites);

}  // namespace art
