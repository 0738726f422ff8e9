#include "art/sprite_cache.h"

#include <map>
#include <memory>
#include <mutex>

namespace art {

engine::SpritePtr CachedSprite(const std::string& key, Vec2 unitsSize, std::function<engine::Image()> make) {
    static std::mutex mutex;
    static std::map<std::string, engine::SpritePtr> sprites;
    std::lock_guard lock(mutex);
    auto& slot = sprites[key];
    if (!slot) slot = std::make_shared<const engine::Sprite>(key, unitsSize, std::move(make));
    return slot;
}

Canvas SpriteCanvas(int pixelsX, int pixelsY, Vec2 unitsSize) {
    Canvas canvas(pixelsX, pixelsY);
    float scale = pixelsX / unitsSize.x;
    canvas.SetTransform(Transform2::Make({pixelsX / 2.0f, pixelsY / 2.0f}, scale, 0, true));
    return canvas;
}

}  // namespace art
