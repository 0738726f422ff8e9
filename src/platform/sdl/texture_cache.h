#pragma once
// One SDL texture per sprite, made from the sprite's pixels the first time it is drawn, with
// halved copies for sprites shown much smaller than their pixels (the software renderer samples
// the nearest pixel, so a 1024-pixel board drawn at 400 pixels would shimmer otherwise).
#include <SDL.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"

namespace sdl {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for a sprite drawn `drawnPixels` large on screen; nullptr when the sprite has no
    // pixels. The cache holds the sprite so its address is never reused for another.
    SDL_Texture* Get(const engine::SpritePtr& sprite, engine::Vec2 drawnPixels);
    // While collecting, Get returns nullptr for a picture not made yet and notes it (with the
    // level it is wanted at) instead of making it, so that a frame's new pictures can be made
    // together, on several threads. Pass nullptr to stop.
    void CollectMissing(std::vector<std::pair<engine::SpritePtr, int>>* missing) { collecting_ = missing; }
    // Frees the textures of sprites nobody else holds any more.
    void DropUnused();
    int textureCount() const;

    // Half the size in each direction (at least 1), averaging in premultiplied alpha so
    // transparent pixels do not darken the edges.
    static engine::Image Halve(const engine::Image& image);

private:
    struct Entry {
        engine::SpritePtr sprite;
        std::vector<SDL_Texture*> levels;  // level k is 2^k times smaller; null until needed
    };
    SDL_Texture* Upload(const engine::Image& image);

    SDL_Renderer* renderer_;
    std::unordered_map<const engine::Sprite*, Entry> entries_;
    std::vector<std::pair<engine::SpritePtr, int>>* collecting_ = nullptr;
};

}  // namespace sdl
