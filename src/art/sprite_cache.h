#pragma once
// One sprite per key for the picture catalogue, shared between callers and threads.
#include <functional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "engine/sprite.h"

namespace art {

engine::SpritePtr CachedSprite(const std::string& key, Vec2 unitsSize, std::function<engine::Image()> make);
// The same for a picture that can be made at any scale of its full `width` x `height` pixels.
engine::SpritePtr CachedScalableSprite(const std::string& key, Vec2 unitsSize, int width, int height,
                                       std::function<engine::Image(float scale)> makeAt);

// A canvas of `pixelsX` x `pixelsY` whose drawing units are the sprite's own: origin at the centre,
// y up, `unitsSize` across.
Canvas SpriteCanvas(int pixelsX, int pixelsY, Vec2 unitsSize);
// The rows from `firstRow` to `firstRow + rows` of that canvas (see Canvas).
Canvas SpriteCanvasBand(int pixelsX, int pixelsY, Vec2 unitsSize, int firstRow, int rows);

// Makes the pictures not made yet, on several threads (pictures are independent), so that the
// first frame that shows them does not draw them one after another. Each request is a sprite
// and the level it is wanted at (see Sprite::PixelsAtLevel; 0 for the full picture).
using PictureRequest = std::pair<engine::SpritePtr, int>;
void MakeInParallel(const std::vector<PictureRequest>& requests);

}  // namespace art
