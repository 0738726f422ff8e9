#pragma once
// Pictures and sound clips as the scene refers to them. Pixels and samples are made lazily by a
// generator, so headless runs that never draw or play never pay for making them.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// Straight (non-premultiplied) RGBA8 pixels, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    std::uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class Sprite {
public:
    // `unitsSize` is the size the sprite covers in its object's local units at scale 1.
    Sprite(std::string name, Vec2 unitsSize, std::function<Image()> makePixels = {})
        : name_(std::move(name)), size_(unitsSize), make_(std::move(makePixels)) {}
    // A picture that can be made at any scale of its full size (`fullWidth` x `fullHeight`
    // pixels, made by makeAt(1)): a renderer asks only for the size it draws.
    Sprite(std::string name, Vec2 unitsSize, int fullWidth, int fullHeight, std::function<Image(float scale)> makeAt)
        : name_(std::move(name)), size_(unitsSize), make_([makeAt] { return makeAt(1.0f); }),
          makeAt_(std::move(makeAt)), fullWidth_(fullWidth), fullHeight_(fullHeight) {}
    const std::string& name() const { return name_; }
    Vec2 size() const { return size_; }
    bool hasPixels() const { return static_cast<bool>(make_); }
    // Made on first use and kept; any thread may ask (the first one makes them).
    const Image& pixels() const {
        std::call_once(once_, [this] {
            if (make_) image_ = make_();
            made_.store(true, std::memory_order_release);
        });
        return image_;
    }
    // Whether pixels() returns at once.
    bool made() const { return !make_ || made_.load(std::memory_order_acquire); }

    // Pictures that can be made at a smaller scale.
    bool scalable() const { return static_cast<bool>(makeAt_); }
    int fullWidth() const { return fullWidth_; }
    int fullHeight() const { return fullHeight_; }
    // The picture made at 1 / 2^level of its full size, kept until ForgetLevel; any thread may
    // ask. Only for scalable sprites.
    const Image& PixelsAtLevel(int level) const {
        level = std::max(0, level);
        {
            std::lock_guard lock(levelsMutex_);
            if (auto it = levels_.find(level); it != levels_.end()) return *it->second;
        }
        auto image = std::make_unique<Image>(makeAt_(1.0f / static_cast<float>(1 << level)));
        std::lock_guard lock(levelsMutex_);
        auto [it, added] = levels_.try_emplace(level, std::move(image));  // a racing maker's copy wins
        return *it->second;
    }
    bool MadeAtLevel(int level) const {
        std::lock_guard lock(levelsMutex_);
        return levels_.count(std::max(0, level)) != 0;
    }
    // Drops a level's pixels once they are elsewhere (a texture); asked for again, it is made again.
    void ForgetLevel(int level) const {
        std::lock_guard lock(levelsMutex_);
        levels_.erase(std::max(0, level));
    }

private:
    std::string name_;
    Vec2 size_;
    std::function<Image()> make_;
    mutable std::once_flag once_;
    mutable Image image_;
    mutable std::atomic<bool> made_{false};
    std::function<Image(float)> makeAt_;
    int fullWidth_ = 0, fullHeight_ = 0;
    mutable std::mutex levelsMutex_;
    mutable std::map<int, std::unique_ptr<Image>> levels_;
};
using SpritePtr = std::shared_ptr<const Sprite>;

// Mono 16-bit PCM at a fixed rate.
struct Samples {
    static constexpr int kRate = 44100;
    std::vector<std::int16_t> pcm;
};

class AudioClip {
public:
    AudioClip(std::string name, std::function<Samples()> makeSamples = {})
        : name_(std::move(name)), make_(std::move(makeSamples)) {}
    const std::string& name() const { return name_; }
    const Samples& samples() const {
        std::call_once(once_, [this] { if (make_) samples_ = make_(); });
        return samples_;
    }

private:
    std::string name_;
    std::function<Samples()> make_;
    mutable std::once_flag once_;
    mutable Samples samples_;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
