#include "platform/sdl/frame_cache.h"

#include <cmath>

#include "engine/time_hold.h"

namespace sdl {

namespace {

// Time held still (a match behind its pause question): its endless motion shows no change.
bool UnderHeldTime(const engine::GameObject& o) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (auto* hold = p->GetComponent<engine::TimeHold>(); hold && hold->held()) return true;
    return false;
}

}  // namespace

Motion MotionOf(engine::Scene& scene, double frameSeconds) {
    const double now = scene.clock().now;
    if (scene.NextDueTime() <= now + frameSeconds) return Motion::Moving;
    if (!std::isinf(scene.tweens().NextEndTime())) return Motion::Moving;
    Motion motion = Motion::Still;
    const bool tweening = scene.tweens().count() > 0;
    scene.Visit([&](engine::GameObject& o) {
        if (motion == Motion::Moving || !o.activeInHierarchy()) return;
        if (tweening && motion == Motion::Still && scene.tweens().IsTweening(o) && !UnderHeldTime(o)) motion = Motion::Ambient;
        if (auto* a = o.GetComponent<engine::Animator>(); a && a->isPlaying())
            if (!a->isLooping()) motion = Motion::Moving;
            else if (!UnderHeldTime(o)) motion = Motion::Ambient;
        if (auto* p = o.GetComponent<engine::ParticleEffect>();
            p && p->playCount() > 0 && now - p->startedAt() < p->lifetime)
            motion = Motion::Moving;
    });
    return motion;
}

FrameCache::~FrameCache() {
    if (frame_) SDL_DestroyTexture(frame_);
}

bool FrameCache::Fit() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (frame_ && w == width_ && h == height_) return true;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    valid_ = false;
    width_ = w, height_ = h;
    if (w <= 0 || h <= 0 || !SDL_RenderTargetSupported(renderer_)) return false;
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (frame_) {
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);  // copied pixel for pixel: no filtering to pay for
    }
    return frame_ != nullptr;
}

void FrameCache::DrawAndPresent(Renderer& renderer, engine::Scene& scene, bool ambientOnly) {
    std::optional<SDL_Rect> now = renderer.AmbientBounds(scene);
    if (windowKeepsFrame_) {
        // The window is the kept frame: nothing to copy.
        std::optional<SDL_Rect> region = lastAmbient_;
        if (now) {
            if (region) SDL_UnionRect(&*region, &*now, &*region);
            else region = now;
        }
        if (!ambientOnly || !valid_) renderer.Draw(scene);
        else if (region) renderer.Draw(scene, &*region);
        lastAmbient_ = now;
        valid_ = true;
        SDL_RenderPresent(renderer_);
        return;
    }
    if (!ambientOnly || !Fit() || SDL_SetRenderTarget(renderer_, frame_) != 0) {
        // A frame where things move is drawn straight into the window: keeping it would cost a
        // copy of the whole frame every time.
        SDL_SetRenderTarget(renderer_, nullptr);
        renderer.Draw(scene);
        SDL_RenderPresent(renderer_);
        valid_ = false;
        return;
    }
    if (valid_) {
        // Where the motion was (to wipe it) and where it is.
        std::optional<SDL_Rect> region = lastAmbient_;
        if (now) {
            if (region) SDL_UnionRect(&*region, &*now, &*region);
            else region = now;
        }
        if (region) renderer.Draw(scene, &*region);
    } else {
        renderer.Draw(scene);  // the first ambient frame: the whole frame, kept for the next ones
    }
    lastAmbient_ = now;
    valid_ = true;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace sdl
