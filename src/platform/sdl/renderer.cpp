/*
 * Turns a scene into SDL draw calls from back to front: canvases behind the world, the world's
 * items, then the other canvases. World objects are first gathered into a flat list so that
 * sorting can cross the tree, while a canvas is walked parent before child. Both paths make a
 * local-to-screen mapping for each object and end in textured or plain quads and text. A region
 * limits a redraw to one rectangle, and AmbientBounds measures the one that looping or tweened
 * objects cover. SDL's clip rectangle is shared state, which the drawing methods set and put back.
 */
#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "art/sprite_cache.h"

#include "platform/sdl/colour.h"

namespace sdl {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kDotPixels = 32;

// An object that fails this test hides its whole subtree, since each tree walk here stops at it.
bool Drawn(const GameObject& o) { return o.activeSelf() && !o.destroyPending(); }

// A repeatable pseudo-random value in [0, 1) for particle `i` of play number `play`.
float Hash01(int i, int play, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u ^ static_cast<std::uint32_t>(play) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(salt) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Keeping the top 24 bits matters: a float holds them exactly, so the result cannot round up
    // to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The matrix is copied but the scene is held by reference, so a mapping must not outlive the
// scene, and it misses later moves of the object.
LocalToScreen WorldMapping(const engine::Scene& scene, const GameObject& obj) {
    engine::Affine m = obj.LocalToWorld();
    return [m, &scene](Vec2 p) { return scene.WorldToScreen(m.Apply({p.x, p.y, 0})); };
}

LocalToScreen CanvasMapping(const engine::Scene& scene, const GameObject& obj) {
    engine::Affine m = obj.LocalToWorld();
    return [m, &scene](Vec2 p) {
        Vec3 c = m.Apply({p.x, p.y, 0});
        return scene.CanvasToScreen({c.x, c.y});
    };
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Measured along the local x axis only, so it gives one scale even for an object stretched
// unevenly.
float PixelsPerUnit(const LocalToScreen& toScreen) { return Distance(toScreen({0, 0}), toScreen({1, 0})); }

// Grows outward to whole pixels so that no partly covered pixel is lost: x from 10.2 to 20.5 gives
// a left edge of 10 and a width of 21 - 10 = 11. Checking all four corners makes it work for
// rotated quads too.
SDL_Rect BoundsOf(const std::array<Vec2, 4>& q) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (auto& p : q) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
    return {ix0, iy0, static_cast<int>(std::ceil(x1)) - ix0, static_cast<int>(std::ceil(y1)) - iy0};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::shared_ptr<TextSource> text)
    : renderer_(renderer), textures_(renderer), text_(renderer, std::move(text)) {
    std::vector<Uint8> px(kDotPixels * kDotPixels * 4);
    for (int y = 0; y < kDotPixels; ++y)
        for (int x = 0; x < kDotPixels; ++x) {
            float dx = (x + 0.5f) / kDotPixels * 2 - 1, dy = (y + 0.5f) / kDotPixels * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // A soft white dot: fully opaque out to about 0.29 of the radius, where 1.4 * (1 - d)
            // falls below 1, then fading to nothing at the edge. White lets the vertex colour tint
            // it.
            float a = std::clamp(1.4f * (1 - d), 0.0f, 1.0f);
            Uint8* p = &px[(y * kDotPixels + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(std::lround(a * 255));
        }
    // If the texture cannot be made, dot_ is null and particles are drawn as plain squares.
    dot_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kDotPixels, kDotPixels);
    if (dot_) {
        SDL_UpdateTexture(dot_, nullptr, px.data(), kDotPixels * 4);
        SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(dot_, SDL_ScaleModeLinear);
    }
}

Renderer::~Renderer() {
    // This has to run while the SDL renderer still exists, because destroying that renderer frees
    // its textures as well.
    if (dot_) SDL_DestroyTexture(dot_);
}

void Renderer::Draw(const engine::Scene& scene, const SDL_Rect* region) {
    // A frame that shows pictures not made yet is drawn twice: the first pass only finds them,
    // they are made together on several threads, and the second pass draws the frame.
    std::vector<art::PictureRequest> missing;
    textures_.CollectMissing(&missing);
    DrawFrame(scene, region);
    // Collecting must stop before the second pass, as the list is a local variable that the
    // texture store would otherwise still point to.
    textures_.CollectMissing(nullptr);
    if (missing.empty()) return;
    art::MakeInParallel(missing);
    DrawFrame(scene, region);
}

void Renderer::DrawFrame(const engine::Scene& scene, const SDL_Rect* region) {
    SDL_RenderSetClipRect(renderer_, region);
    SDL_Color bg = ToSdlColour(clearColour);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    // SDL_RenderClear ignores the clip rectangle and would wipe the kept picture outside the
    // region, so a partial redraw fills just its rectangle. Blending is off for the fill so that
    // the old pixels are replaced.
    if (region) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, region);
    } else {
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    std::vector<GameObject*> canvases;
    std::vector<WorldItem> world;
    int treeIndex = 0;
    for (auto& root : scene.roots()) {
        if (!Drawn(*root)) continue;
        if (root->GetComponent<engine::Canvas>()) canvases.push_back(root.get());
        else CollectWorld(*root, world, treeIndex);
    }
    // Layer decides first, then order, then place in the tree. Items of one object can tie on all
    // three, and the stable sort keeps them as they were collected: sprites before particles.
    std::stable_sort(world.begin(), world.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.treeIndex < b.treeIndex;
    });
    // Equal orders keep the order of the roots. Sorting also puts the canvases that lie behind the
    // world in front of the list, which the search for the first one above relies on.
    std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
        return a->GetComponent<engine::Canvas>()->sortingOrder < b->GetComponent<engine::Canvas>()->sortingOrder;
    });
    // Canvases with a negative order lie behind the world, the others above it.
    auto firstAbove = std::find_if(canvases.begin(), canvases.end(),
                                   [](GameObject* c) { return !c->GetComponent<engine::Canvas>()->behindWorld(); });
    for (auto it = canvases.begin(); it != firstAbove; ++it) DrawCanvasTree(scene, **it, region);
    SDL_RenderSetClipRect(renderer_, region);
    for (auto& item : world) DrawWorldItem(scene, item);
    for (auto it = firstAbove; it != canvases.end(); ++it) DrawCanvasTree(scene, **it, region);
    // The clip would otherwise stay on the renderer and cut off whatever is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Searches each shown tree for objects with a looping animator or a running tween and joins their
// screen boxes into one rectangle. Returns nothing when no such box has an area. Two small movers
// in opposite corners therefore give a rectangle that spans nearly the whole screen.
std::optional<SDL_Rect> Renderer::AmbientBounds(engine::Scene& scene) const {
    std::optional<SDL_Rect> bounds;
    auto add = [&](const Quad& q) {
        SDL_Rect r = BoundsOf(q);
        if (r.w <= 0 || r.h <= 0) return;
        if (bounds) SDL_UnionRect(&*bounds, &r, &*bounds);
        else bounds = r;
    };
    // Everything an object and its shown children draw.
    std::function<void(GameObject&, bool)> addTree = [&](GameObject& o, bool onCanvas) {
        if (!Drawn(o)) return;
        if (onCanvas) {
            if (auto* rect = o.GetComponent<engine::UiRect>()) {
                LocalToScreen m = CanvasMapping(scene, o);
                Vec2 h = rect->size * 0.5f;
                add({m({-h.x, h.y}), m({h.x, h.y}), m({h.x, -h.y}), m({-h.x, -h.y})});
            }
        } else if (auto* view = o.GetComponent<engine::SpriteView>(); view && view->sprite) {
            LocalToScreen m = WorldMapping(scene, o);
            Vec2 h = view->sprite->size() * 0.5f;
            add({m({-h.x, h.y}), m({h.x, h.y}), m({h.x, -h.y}), m({-h.x, -h.y})});
        }
        for (auto& child : o.children()) addTree(*child, onCanvas);
    };
    for (auto& root : scene.roots()) {
        if (!Drawn(*root)) continue;
        const bool onCanvas = root->GetComponent<engine::Canvas>() != nullptr;
        std::function<void(GameObject&)> find = [&](GameObject& o) {
            if (!Drawn(o)) return;
            auto* animator = o.GetComponent<engine::Animator>();
            if ((animator && animator->isLooping()) || scene.tweens().IsTweening(o)) {
                // Children move with their parent, so the whole subtree is added, and the search
                // need not go deeper here.
                addTree(o, onCanvas);
                return;
            }
            for (auto& child : o.children()) find(*child);
        };
        find(*root);
    }
    if (bounds) {
        // A pixel round it for filtering, and no further than the screen.
        constexpr int kMargin = 2;
        bounds->x -= kMargin, bounds->y -= kMargin, bounds->w += 2 * kMargin, bounds->h += 2 * kMargin;
    }
    return bounds;
}

// Adds the object and its shown descendants to the list, parent before child. The counter runs on
// across roots, so at equal layer and order a later object in the tree is drawn on top.
void Renderer::CollectWorld(GameObject& obj, std::vector<WorldItem>& items, int& treeIndex) const {
    if (!Drawn(obj)) return;
    int index = treeIndex++;
    // The first enabled sprite view sets the layer and order for the object's particles and label;
    // without one, particles use layer 0 and order 0.
    const engine::SpriteView* sv = nullptr;
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* s = dynamic_cast<const engine::SpriteView*>(c.get())) {
            if (!sv) sv = s;
            items.push_back({obj.scene().DrawLayerIndex(s->sortingLayer), s->sortingOrder, index, &obj, s, nullptr});
        }
    }
    // A second loop, so that particles come after all sprites of the object and win the tie
    // against the first one, wherever the component stands.
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* p = dynamic_cast<const engine::ParticleEffect*>(c.get())) {
            int layer = sv ? obj.scene().DrawLayerIndex(sv->sortingLayer) : 0;
            items.push_back({layer, sv ? sv->sortingOrder : 0, index, &obj, nullptr, p});
        }
    }
    // A label in the world draws just above the sprite of its object or of its parent.
    if (auto* label = obj.GetComponent<engine::TextView>(); label && label->enabled()) {
        // The object's own sprite counts first, then its parent's. Over a sprite of order 3 the
        // label gets order 4, so it also competes with other sprites of order 4 in that layer.
        const engine::SpriteView* under = sv ? sv : obj.parent() ? obj.parent()->GetComponent<engine::SpriteView>() : nullptr;
        const int layer = under ? obj.scene().DrawLayerIndex(under->sortingLayer) : 0;
        items.push_back({layer, under ? under->sortingOrder + 1 : 0, index, &obj, nullptr, nullptr, label});
    }
    for (auto& child : obj.children()) CollectWorld(*child, items, treeIndex);
}

void Renderer::DrawWorldItem(const engine::Scene& scene, const WorldItem& item) {
    LocalToScreen toScreen = WorldMapping(scene, *item.object);
    if (item.text) {
        auto* rect = item.object->GetComponent<engine::UiRect>();
        const TextStyle style{item.text->fontSize, item.text->color, item.text->align, item.text->bold, false, item.text->wrapAt};
        text_.Draw(item.text->text, rect ? rect->size : Vec2{}, style, toScreen, PixelsPerUnit(toScreen));
    } else if (item.sprite) {
        // A view without a sprite draws nothing in the world, whereas an image on a canvas without
        // one becomes a flat rectangle.
        if (item.sprite->sprite) DrawSpriteOrRect(item.sprite->sprite, item.sprite->sprite->size(), item.sprite->color, toScreen);
    } else {
        DrawParticles(*item.particles, scene.clock().now, toScreen);
    }
}

// Draws the object, then its children on top of it. `clip` is the rectangle in force on entry,
// null for none, and it is in force again on return.
void Renderer::DrawCanvasTree(const engine::Scene& scene, GameObject& obj, const SDL_Rect* clip) {
    if (!Drawn(obj)) return;
    DrawUiObject(scene, obj);

    // The content of a scroll view shows only inside the viewport (the content's parent).
    SDL_Rect childClip{};
    const SDL_Rect* clipForChildren = clip;
    if (obj.GetComponent<engine::ScrollContent>() && obj.parent()) {
        if (auto* viewport = obj.parent()->GetComponent<engine::UiRect>()) {
            LocalToScreen toScreen = CanvasMapping(scene, *obj.parent());
            Vec2 h = viewport->size * 0.5f;
            childClip = BoundsOf({toScreen({-h.x, h.y}), toScreen({h.x, h.y}), toScreen({h.x, -h.y}), toScreen({-h.x, -h.y})});
            // Cutting with the outer clip keeps nested scroll views inside each other and a
            // partial redraw inside its region.
            if (clip) SDL_IntersectRect(&childClip, clip, &childClip);
            // Leaving here is fine for the caller because the renderer's clip has not been changed
            // yet.
            if (childClip.w <= 0 || childClip.h <= 0) return;  // none of the content shows
            clipForChildren = &childClip;
            SDL_RenderSetClipRect(renderer_, clipForChildren);
        }
    }
    for (auto& child : obj.children()) DrawCanvasTree(scene, *child, clipForChildren);
    // Compares pointers, not rectangles: they differ only if this call narrowed the clip, and then
    // siblings need the old one back.
    if (clipForChildren != clip) SDL_RenderSetClipRect(renderer_, clip);
}

// Draws the object's own parts in a fixed order: image, then text or entry with its caret, then
// particles. Sizes are in local units around the object's centre, and the mapping carries them to
// the screen.
void Renderer::DrawUiObject(const engine::Scene& scene, GameObject& obj) {
    auto* rect = obj.GetComponent<engine::UiRect>();
    Vec2 size = rect ? rect->size : Vec2{};
    LocalToScreen toScreen = CanvasMapping(scene, obj);

    if (auto* image = obj.GetComponent<engine::ImageView>(); image && image->enabled()) {
        // The rect's size wins even when a sprite is present, so the sprite is stretched to it;
        // only without a rect does the sprite's own size count.
        Vec2 s = rect ? size : image->sprite ? image->sprite->size() : Vec2{};
        DrawSpriteOrRect(image->sprite, s, image->color, toScreen);
    }

    auto* entry = obj.GetComponent<engine::TextEntry>();
    // An enabled entry takes over the text: the label beside it then only lends its style. A
    // disabled entry is treated as absent, and the label draws its own text.
    if (entry && !entry->enabled()) entry = nullptr;
    if (auto* label = obj.GetComponent<engine::TextView>(); label && label->enabled() && !entry) {
        TextStyle style{label->fontSize, label->color, label->align, label->bold, label->ellipsis, label->wrapAt};
        text_.Draw(label->text, size, style, toScreen, PixelsPerUnit(toScreen));
    }
    if (entry) {
        TextStyle style;
        if (auto* label = obj.GetComponent<engine::TextView>()) {
            style = {label->fontSize, label->color, label->align, label->bold};
        } else {
            // Without a label the font is half the field's height, so a field 80 high gets 40,
            // which is also the size used when there is no height.
            style = {size.y > 0 ? size.y * 0.5f : 40.0f, Color{0.12f, 0.12f, 0.14f, 1}, engine::TextView::Align::Left, false};
        }
        // A small margin keeps left- and right-aligned text off the field's border.
        Vec2 inner = size;
        // Takes off half a font size in all: a field 300 wide with a font of 40 leaves 280. It
        // stops at zero for a very narrow field.
        if (inner.x > 0) inner.x = std::max(0.0f, inner.x - style.fontSize * 0.5f);
        TextStyle shown = style;
        // What shows while nothing is typed is drawn at half strength; the caret keeps the full
        // colour because it uses the unchanged style.
        if (entry->text.empty()) shown.color.a *= 0.5f;
        text_.Draw(entry->shownText(), inner, shown, toScreen, PixelsPerUnit(toScreen));
        if (entry->focused) {
            Caret c = text_.CaretAt(entry->text, entry->caret(), inner, style);
            // At least two screen pixels wide, turned back to local units: at 0.5 pixels per unit
            // that is 4 units, more than the 2.4 of a font of 40. The lower bound avoids dividing
            // by zero for an object scaled to nothing.
            float w = std::max(2.0f / std::max(1e-3f, PixelsPerUnit(toScreen)), style.fontSize * 0.06f);
            DrawQuad(nullptr,
                     {toScreen({c.top.x, c.top.y}), toScreen({c.top.x + w, c.top.y}),
                      toScreen({c.bottom.x + w, c.bottom.y}), toScreen({c.bottom.x, c.bottom.y})},
                     style.color);
        }
    }

    if (auto* fx = obj.GetComponent<engine::ParticleEffect>(); fx && fx->enabled())
        DrawParticles(*fx, scene.clock().now, toScreen);
}

void Renderer::DrawSpriteOrRect(const engine::SpritePtr& sprite, Vec2 size, Color colour, const LocalToScreen& toScreen) {
    if (size.x == 0 || size.y == 0 || colour.a <= 0) return;
    Vec2 h = size * 0.5f;
    Quad q{toScreen({-h.x, h.y}), toScreen({h.x, h.y}), toScreen({h.x, -h.y}), toScreen({-h.x, -h.y})};
    SDL_Texture* texture = nullptr;
    if (sprite && sprite->hasPixels()) {
        // Asks for the texture by the lengths of the quad's top and left edges on the screen, so
        // rotation does not change the size asked for.
        texture = textures_.Get(sprite, {Distance(q[0], q[1]), Distance(q[0], q[3])});
        if (!texture) return;  // pixels that could not be uploaded: nothing rather than a flat box
    }
    // Without a sprite, or with one that has no pixels, the texture is null and the quad is a flat
    // rectangle of the colour.
    DrawQuad(texture, q, colour);
}

// Works out each particle from the time since the start and keeps no state between frames. The
// same play number and time give the same picture, so drawing a frame twice does no harm.
void Renderer::DrawParticles(const engine::ParticleEffect& fx, double now, const LocalToScreen& toScreen) {
    if (fx.playCount() == 0 || fx.lifetime <= 0) return;
    float t = static_cast<float>(now - fx.startedAt());
    if (t < 0 || t >= fx.lifetime) return;
    float life = t / fx.lifetime;
    Color c = fx.color;
    // Opacity falls in a straight line to zero at the end of the lifetime, so the burst does not
    // vanish with a jump.
    c.a *= 1 - life;
    for (int i = 0; i < fx.count; ++i) {
        // Each particle gets an equal slice of the circle and a shift of up to 0.8 of it: with 8
        // particles, slices of 45 degrees and shifts below 36. They look scattered but do not
        // bunch up.
        float angle = 6.2831853f * (i + 0.8f * Hash01(i, fx.playCount(), 1)) / std::max(1, fx.count);
        // Speeds lie between 45 and 100 percent of the set speed, which fills the disc rather than
        // drawing a ring.
        float distance = fx.speed * (0.45f + 0.55f * Hash01(i, fx.playCount(), 2)) * t;
        Vec2 centre{std::cos(angle) * distance, std::sin(angle) * distance};
        // Half the side of the square, which shrinks to half its size over the lifetime: size 20
        // gives 10 at the start and nearly 5 at the end.
        float h = fx.size * (1 - 0.5f * life) / 2;
        DrawQuad(dot_,
                 {toScreen({centre.x - h, centre.y + h}), toScreen({centre.x + h, centre.y + h}),
                  toScreen({centre.x + h, centre.y - h}), toScreen({centre.x - h, centre.y - h})},
                 c);
    }
}

// Expects the corners as top left, top right, bottom right, bottom left, to match the texture
// coordinates; another order would flip or twist the picture. The colour multiplies the texture,
// or fills the quad when the texture is null.
void Renderer::DrawQuad(SDL_Texture* texture, const Quad& q, Color colour) {
    SDL_Color c = ToSdlColour(colour);
    if (c.a == 0) return;
    SDL_Vertex v[4] = {
        {{q[0].x, q[0].y}, c, {0, 0}},
        {{q[1].x, q[1].y}, c, {1, 0}},
        {{q[2].x, q[2].y}, c, {1, 1}},
        {{q[3].x, q[3].y}, c, {0, 1}},
    };
    // Two triangles that share the diagonal from the first corner to the third.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
}

}  // namespace sdl
