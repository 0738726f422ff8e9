#pragma once
// The window's last frame, kept in a texture: a frame in which only endless motion ran (a bobbing
// arrow) draws the scene again only where that motion was and is, and shows the rest as it was.
// Software OpenGL spends its time filling pixels, so this is what keeps an idle match quiet.
#include <SDL.h>

#include <optional>

#include "engine/scene.h"
#include "platform/sdl/renderer.h"

namespace sdl {

// How the picture changes by itself. Moving: a tween or clip that ends, particles, or a timed
// event due within the next frame; drawn at the game's frame rate. Ambient: only endless motion
// (a bobbing turn arrow, a turning chip), drawn at a lower rate and only where it is. Still:
// nothing to draw until an event or the next timed thing.
enum class Motion { Still, Ambient, Moving };
Motion MotionOf(engine::Scene& scene, double frameSeconds = 1.0 / 60);

class FrameCache {
public:
    // `windowKeepsFrame`: the window's picture stays as drawn after it is shown (a web page's canvas
    // with a preserved drawing buffer), so ambient frames draw their part straight into it.
    explicit FrameCache(SDL_Renderer* renderer, bool windowKeepsFrame = false)
        : renderer_(renderer), windowKeepsFrame_(windowKeepsFrame) {}
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    // Draws the whole scene into the window; or, with `ambientOnly`, into the kept frame only the
    // parts that endless motion covered in the last frame and covers now (the whole frame the
    // first time), and shows it.
    void DrawAndPresent(Renderer& renderer, engine::Scene& scene, bool ambientOnly);

private:
    bool Fit();  // a texture of the output's size; false when render targets do not work

    SDL_Renderer* renderer_;
    bool windowKeepsFrame_;
    SDL_Texture* frame_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;  // the texture holds the last frame
    std::optional<SDL_Rect> lastAmbient_;
};

}  // namespace sdl
