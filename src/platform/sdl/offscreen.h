#pragma once
// A render target in memory: SDL's software renderer drawing into a surface. Needs no display
// and no video driver; used for screenshots, scripted runs and the tests.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/sprite.h"

namespace sdl {

class OffscreenTarget {
public:
    // nullptr (and `error`) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string* error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // What has been drawn so far, as straight RGBA rows top to bottom.
    engine::Image Capture() const;

    OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {}

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace sdl
