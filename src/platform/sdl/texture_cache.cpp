/*
 * Keeps SDL textures of sprites at power-of-two reductions and hands out the one that suits the
 * drawn size. Get picks the level, takes the pixels from the sprite at that level or by halving
 * its full picture, and uploads them for later calls. Each entry holds a reference to its sprite,
 * and DropUnused frees the entries where that is the last one.
 */
#include "platform/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>

namespace sdl {

TextureCache::~TextureCache() {
    for (auto& [key, e] : entries_)
        for (auto* t : e.levels)
            if (t) SDL_DestroyTexture(t);
}

engine::Image TextureCache::Halve(const engine::Image& in) {
    engine::Image out(std::max(1, in.width / 2), std::max(1, in.height / 2));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // The clamp matters for a side of 1, whose only row or column is then read
                    // twice.
                    const std::uint8_t* p = in.At(std::min(in.width - 1, 2 * x + dx), std::min(in.height - 1, 2 * y + dy));
                    float a = p[3] / 255.0f;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
                    sum[3] += a;
                }
            std::uint8_t* q = out.At(x, y);
            // Dividing by the summed alpha undoes the weighting: one opaque red pixel among three
            // transparent ones gives full red with alpha 64, not a dark red.
            for (int c = 0; c < 3; ++c)
                q[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(std::clamp(sum[c] / sum[3], 0.0f, 255.0f))) : 0;
            q[3] = static_cast<std::uint8_t>(std::lround(sum[3] / 4 * 255));
        }
    return out;
}

SDL_Texture* TextureCache::Upload(const engine::Image& image) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* TextureCache::Get(const engine::SpritePtr& sprite, engine::Vec2 drawn) {
    if (!sprite || !sprite->hasPixels()) return nullptr;
    // A picture that can be made at any scale is never made larger than it is drawn.
    const bool scalable = sprite->scalable();
    if (!scalable && collecting_ && !sprite->made()) {
        // Level 0 is noted whatever the drawn size, because the smaller copies are halved from the
        // full picture.
        collecting_->push_back({sprite, 0});
        return nullptr;
    }
    const int fullWidth = scalable ? sprite->fullWidth() : sprite->pixels().width;
    const int fullHeight = scalable ? sprite->fullHeight() : sprite->pixels().height;
    if (fullWidth <= 0 || fullHeight <= 0) return nullptr;

    // The smallest level still at least as large as the drawn size.
    float ratio = std::min(fullWidth / std::max(1.0f, drawn.x), fullHeight / std::max(1.0f, drawn.y));
    // 1024 pixels drawn at 400 give a ratio of 2.56 and level 1, 512 pixels. Taking the smaller
    // ratio of the two axes keeps either one from being stretched.
    int level = ratio >= 2 ? static_cast<int>(std::floor(std::log2(ratio))) : 0;
    // Limits the halving so that the shorter side keeps at least one pixel: 1024 by 64 stops at
    // level 6.
    int maxLevel = static_cast<int>(std::floor(std::log2(static_cast<float>(std::min(fullWidth, fullHeight)))));
    level = std::clamp(level, 0, std::max(0, maxLevel));

    Entry& e = entries_[sprite.get()];
    if (!e.sprite) e.sprite = sprite;
    if (static_cast<int>(e.levels.size()) <= level) e.levels.resize(level + 1, nullptr);
    if (!e.levels[level] && scalable) {
        if (collecting_ && !sprite->MadeAtLevel(level)) {
            collecting_->push_back({sprite, level});
            return nullptr;
        }
        e.levels[level] = Upload(sprite->PixelsAtLevel(level));
        sprite->ForgetLevel(level);  // the texture has the pixels now
    }
    if (!e.levels[level]) {
        const engine::Image& full = sprite->pixels();
        if (level == 0) {
            e.levels[0] = Upload(full);
        } else {
            // The steps in between are thrown away; only the level asked for becomes a texture.
            engine::Image img = Halve(full);
            for (int k = 1; k < level; ++k) img = Halve(img);
            e.levels[level] = Upload(img);
        }
    }
    return e.levels[level];
}

void TextureCache::DropUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second.sprite.use_count() == 1) {
            for (auto* t : it->second.levels)
                if (t) SDL_DestroyTexture(t);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

int TextureCache::textureCount() const {
    int n = 0;
    for (auto& [key, e] : entries_)
        for (auto* t : e.levels) n += t != nullptr;
    return n;
}

}  // namespace sdl
