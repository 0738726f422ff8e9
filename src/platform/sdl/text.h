#pragma once
// Text drawing for the desktop renderer: UTF-8 lines laid out in a rectangle (left, centred or
// right, centred vertically), shrunk to fit, drawn from glyph atlases cached per font and size
// bucket. Coordinates are the caller's local units (y up); `toScreen` maps them to pixels.
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/views.h"
#include "platform/sdl/font.h"

namespace sdl {

struct TextStyle {
    float fontSize = 48;  // local units per em
    engine::Color color = engine::Color::White();
    engine::TextView::Align align = engine::TextView::Align::Center;
    bool bold = false;
};

// Where a caret goes after the text: a vertical segment in local units.
struct Caret {
    engine::Vec2 bottom, top;
};

using LocalToScreen = std::function<engine::Vec2(engine::Vec2)>;

class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, FontSet fonts);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // `rectSize` with a zero (or negative) side means unbounded on that axis. `pixelsPerUnit`
    // picks the glyph size so the text is rasterized near the size it is shown at.
    void Draw(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style, const LocalToScreen& toScreen,
              float pixelsPerUnit);
    // The caret after the last character, laid out as Draw would.
    Caret CaretAfter(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style) const;
    // The font size actually used after shrinking to fit.
    float FittedSize(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style) const;

    int atlasCount() const { return static_cast<int>(atlases_.size()); }

private:
    struct PlacedGlyph {
        int glyph;
        float penX, baseline;  // local units
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        float size = 0;  // fitted font size
        Caret caret;
    };
    struct Slot {
        SDL_Rect rect{};  // glyph pixels inside the atlas (without the padding)
        int left = 0, top = 0;
        bool empty = true;
    };
    struct Atlas {
        SDL_Texture* texture = nullptr;
        float pixelsPerEm = 0;
        int side = 0;
        int cursorX = 0, cursorY = 0, rowHeight = 0;
        std::unordered_map<int, Slot> slots;
    };

    Layout LayOut(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style) const;
    Atlas& AtlasFor(const Font& font, float pixelsPerEm);
    // False when the atlas ran full and was emptied: glyphs placed before are gone.
    bool Ensure(Atlas& atlas, const Font& font, int glyph);
    void Reset(Atlas& atlas);

    SDL_Renderer* renderer_;
    FontSet fonts_;
    std::map<std::pair<const Font*, int>, std::unique_ptr<Atlas>> atlases_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace sdl
