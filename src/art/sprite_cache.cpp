#include "art/sprite_cache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <thread>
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

// Each picture being made holds a float canvas (16 bytes a pixel): more threads would make the
// first frame little faster and raise the peak memory.
constexpr size_t kMaxThreads = 4;
// The pictures being made at once hold at most about this much (a canvas and its image, 20 bytes
// a pixel), so that the full-screen backdrop is not made beside the board: a larger one is made
// when nothing else is.
constexpr size_t kMakingBytes = size_t{16} << 20;

size_t MakingBytes(const engine::Sprite& s, int level) {
    if (!s.scalable()) return 0;  // the small fixed pictures
    const size_t w = static_cast<size_t>(std::max(1, s.fullWidth() >> level));
    const size_t h = static_cast<size_t>(std::max(1, s.fullHeight() >> level));
    return w * h * 20;
}

void MakeInParallel(const std::vector<PictureRequest>& requests) {
    std::vector<std::pair<const engine::Sprite*, int>> todo;
    for (auto& [s, level] : requests)
        if (s && (s->scalable() ? !s->MadeAtLevel(level) : !s->made())) todo.push_back({s.get(), s->scalable() ? level : 0});
    if (todo.empty()) return;
    const size_t threads = std::min<size_t>({todo.size(), std::max(1u, std::thread::hardware_concurrency()), kMaxThreads});
    // Pictures start in request order, each once the ones in making leave room for it.
    std::mutex mutex;
    std::condition_variable roomMade;
    size_t next = 0, making = 0;
    auto work = [&] {
        for (;;) {
            size_t i, bytes;
            {
                std::unique_lock lock(mutex);
                if (next == todo.size()) return;
                i = next++;
                bytes = MakingBytes(*todo[i].first, todo[i].second);
                roomMade.wait(lock, [&] { return making == 0 || making + bytes <= kMakingBytes; });
                making += bytes;
            }
            const engine::Sprite& s = *todo[i].first;
            if (s.scalable()) s.PixelsAtLevel(todo[i].second);
            else s.pixels();
            {
                std::lock_guard lock(mutex);
                making -= bytes;
            }
            roomMade.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
#if defined(__GLIBC__)
    // The canvases were freed in the helper threads' own malloc arenas, which keep the memory;
    // hand it back.
    malloc_trim(0);
#endif
}

engine::SpritePtr CachedScalableSprite(const std::string& key, Vec2 unitsSize, int width, int height,
                                       std::function<engine::Image(float)> makeAt) {
    static std::mutex mutex;
    static std::map<std::string, engine::SpritePtr> sprites;
    std::lock_guard lock(mutex);
    auto& slot = sprites[key];
    if (!slot) slot = std::make_shared<const engine::Sprite>(key, unitsSize, width, height, std::move(makeAt));
    return slot;
}

Canvas SpriteCanvas(int pixelsX, int pixelsY, Vec2 unitsSize) { return SpriteCanvasBand(pixelsX, pixelsY, unitsSize, 0, pixelsY); }

Canvas SpriteCanvasBand(int pixelsX, int pixelsY, Vec2 unitsSize, int firstRow, int rows) {
    Canvas canvas(pixelsX, pixelsY, firstRow, rows);
    float scale = pixelsX / unitsSize.x;
    canvas.SetTransform(Transform2::Make({pixelsX / 2.0f, pixelsY / 2.0f}, scale, 0, true));
    return canvas;
}

}  // namespace art
