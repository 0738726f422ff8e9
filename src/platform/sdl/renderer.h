#pragma once
// Draws a scene with an SDL renderer: world sprites through the orthographic camera (by draw
// layer, then draw order, then tree order), then the canvases by their order, each in tree order.
//
// What is drawn:
// - SpriteView: its sprite (sprite size in local units) tinted by its colour.
// - ImageView: its sprite stretched over the object's UiRect; without a sprite, a rectangle in its
//   colour. TextView: its text in the rect. TextEntry: its text, or the placeholder dimmed, and a
//   caret at its place while focused; it takes the style of a TextView on the same object (whose own text is
//   then not drawn). ParticleEffect: `count` soft dots flying out from the object for `lifetime`
//   seconds after Play, fading out; in the world they sit at the draw layer of a SpriteView on
//   the same object.
// - A sprite without pixels draws as a rectangle in the view's colour.
// - Objects not active in the hierarchy and disabled views are skipped. The content under a
//   ScrollContent is clipped to its parent's rect (the viewport).
// Colour channels saturate at 1. Rotation and scale come from the object's transform.
#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene.h"
#include "platform/sdl/text.h"
#include "platform/sdl/text_source.h"
#include "platform/sdl/texture_cache.h"

namespace sdl {

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, std::shared_ptr<TextSource> text);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the target and draws the scene; the caller presents or reads the pixels. With a
    // `region` (pixels), only that part of the target is cleared and drawn.
    void Draw(const engine::Scene& scene, const SDL_Rect* region = nullptr);
    // The part of the screen that endless motion (looping tweens and clips) covers now: what an
    // ambient frame has to draw again. Empty when nothing loops.
    std::optional<SDL_Rect> AmbientBounds(engine::Scene& scene) const;

    engine::Color clearColour{0.07f, 0.08f, 0.11f, 1};
    TextureCache& textures() { return textures_; }
    TextRenderer& text() { return text_; }

private:
    using Quad = std::array<engine::Vec2, 4>;  // screen corners: top-left, top-right, bottom-right, bottom-left
    struct WorldItem {
        int layer, order, treeIndex;
        engine::GameObject* object;
        const engine::SpriteView* sprite;        // one of these three
        const engine::ParticleEffect* particles;
        const engine::TextView* text = nullptr;  // a label on a board piece
    };

    void DrawFrame(const engine::Scene& scene, const SDL_Rect* region);
    void CollectWorld(engine::GameObject& obj, std::vector<WorldItem>& items, int& treeIndex) const;
    void DrawWorldItem(const engine::Scene& scene, const WorldItem& item);
    void DrawCanvasTree(const engine::Scene& scene, engine::GameObject& obj, const SDL_Rect* clip);
    void DrawUiObject(const engine::Scene& scene, engine::GameObject& obj);
    void DrawParticles(const engine::ParticleEffect& fx, double now, const LocalToScreen& toScreen);
    void DrawQuad(SDL_Texture* texture, const Quad& corners, engine::Color colour);
    void DrawSpriteOrRect(const engine::SpritePtr& sprite, engine::Vec2 size, engine::Color colour,
                          const LocalToScreen& toScreen);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextRenderer text_;
    SDL_Texture* dot_ = nullptr;  // soft round particle
};

}  // namespace sdl
