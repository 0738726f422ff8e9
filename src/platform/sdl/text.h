#pragma once
// Text drawing for the desktop renderer: UTF-8 lines laid out in a rectangle (left, centred or
// right, centred vertically), shrunk to fit (names: to a readable size, then cut with "…"), drawn
// from glyph atlases cached per font face and size bucket. The glyphs come from a TextSource.
// Coordinates are the caller's local units (y up); `toScreen` maps them to pixels.
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/views.h"
#include "platform/sdl/text_source.h"

namespace sdl {

struct TextStyle {
    float fontSize = 48;  // local units per em
    engine::Color color = engine::Color::White();
    engine::TextView::Align align = engine::TextView::Align::Center;
    bool bold = false;
    bool ellipsis = false;  // shrink at most to kEllipsisMinScale, then cut with "…"
    size_t wrapAt = 0;      // as TextView::wrapAt
};

// How far a text with `ellipsis` may shrink before it is cut.
inline constexpr float kEllipsisMinScale = 0.8f;

// A caret: a vertical segment in local units.
struct Caret {
    engine::Vec2 bottom, top;
};

using LocalToScreen = std::function<engine::Vec2(engine::Vec2)>;

class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, std::shared_ptr<TextSource> source);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // `rectSize` with a zero (or negative) side means unbounded on that axis. `pixelsPerUnit`
    // picks the glyph size so the text is rasterized near the size it is shown at.
    void Draw(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style, const LocalToScreen& toScreen,
              float pixelsPerUnit);
    // The caret before the character at byte `at` (the text's end: after the last), laid out as
    // Draw would; in right-to-left text it stands on the character's right side.
    Caret CaretAt(std::string_view utf8, size_t at, engine::Vec2 rectSize, const TextStyle& style);
    Caret CaretAfter(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style) {
        return CaretAt(utf8, utf8.size(), rectSize, style);
    }
    // The font size actually used after shrinking to fit.
    float FittedSize(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style);
    // The text as shown, after a cut with "…" (the whole text when it fits).
    std::string ShownText(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style);

    int atlasCount() const { return static_cast<int>(atlases_.size()); }
    TextSource& source() { return *source_; }

private:
    struct PlacedGlyph {
        int face;
        std::uint32_t glyph;
        float x, baseline;  // local units: where the glyph's origin is drawn
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        float size = 0;  // fitted font size
        std::string shown;
    };
    struct Slot {
        SDL_Rect rect{};  // glyph pixels inside the atlas (without the padding)
        int left = 0, top = 0;
        bool empty = true;
        bool colour = false;
    };
    struct Atlas {
        SDL_Texture* texture = nullptr;
        float pixelsPerEm = 0;
        int side = 0;
        int cursorX = 0, cursorY = 0, rowHeight = 0;
        std::unordered_map<std::uint32_t, Slot> slots;
    };
    struct LineBox {
        float left;      // x of the line's left end
        float baseline;  // y
    };

    const ShapedLine& Shaped(std::string_view line, bool bold);
    // The line cut to fit `maxWidth` em with "…" after the longest start that fits.
    std::string CutToFit(std::string_view line, bool bold, float maxWidth);
    std::string CutWithoutCache(std::string_view line, bool bold, float maxWidth);
    Layout LayOut(std::string_view utf8, engine::Vec2 rectSize, const TextStyle& style,
                  std::vector<LineBox>* boxes = nullptr);
    Atlas& AtlasFor(int face, float pixelsPerEm);
    // False when the atlas ran full and was emptied: glyphs placed before are gone.
    bool Ensure(Atlas& atlas, int face, std::uint32_t glyph);
    void Reset(Atlas& atlas);

    SDL_Renderer* renderer_;
    std::shared_ptr<TextSource> source_;
    std::map<std::pair<int, int>, std::unique_ptr<Atlas>> atlases_;
    std::unordered_map<std::string, ShapedLine> shapedCache_;  // key: weight mark + text
    std::unordered_map<std::string, std::string> cutCache_;    // key: weight mark, width, text
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace sdl
