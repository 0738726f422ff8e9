/*
 * Pairs a memory surface with a software renderer that draws into it, and copies the picture out
 * as an image.
 */
#include "platform/sdl/offscreen.h"

namespace sdl {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = std::string("cannot make an offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        if (error) *error = std::string("cannot make the software renderer: ") + SDL_GetError();
        // No object owns the surface yet, so this failure path must free it.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<OffscreenTarget>(surface, renderer);
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer goes first because it still refers to the surface it draws into.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

engine::Image OffscreenTarget::Capture() const {
    engine::Image image(surface_->w, surface_->h);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4);
    // Byte 3 of each four-byte pixel is alpha, so blending leaves no see-through spots in the
    // image.
    for (int i = 0; i < image.width * image.height; ++i) image.rgba[static_cast<size_t>(i) * 4 + 3] = 255;  // opaque
    return image;
}

}  // namespace sdl
