#pragma once
// Where the text renderer gets its glyphs: a line of UTF-8 text laid out in visual order (bidi
// order, shaping, font fallback already done) and the pictures of those glyphs. The desktop uses
// HarfBuzz, FriBidi and FreeType (desktop_text_source.h); another build may draw text with its
// own engine behind the same calls (a "glyph" may then stand for a whole run of text).
// Units are em: multiply by the font size. No SDL here.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sdl {

struct ShapedGlyph {
    int face = 0;             // which font of the source draws it
    std::uint32_t glyph = 0;  // the glyph in that font
    float x = 0, y = 0;       // where it is drawn, from the line's left end on the baseline (y up)
    float advance = 0;        // how far it moves the pen
    std::uint32_t cluster = 0;  // byte offset in the text of the first character it shows
    bool rtl = false;           // part of a right-to-left run
};

// One line, left to right as it shows.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;
    bool rtl = false;  // the paragraph's direction (from its first strong character)
};

struct LineMetrics {
    float ascent = 0.9f, descent = -0.25f, lineGap = 0;  // descent is negative: below the baseline
    float lineHeight() const { return ascent - descent + lineGap; }
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset of the top-left corner from the pen, pixels, y down
    bool colour = false;    // `pixels` holds RGBA (straight alpha); otherwise one coverage byte each
    std::vector<std::uint8_t> pixels;
};

class TextSource {
public:
    virtual ~TextSource() = default;
    // Lays out one line (no line breaks in `utf8`).
    virtual ShapedLine Shape(std::string_view utf8, bool bold) = 0;
    virtual LineMetrics Metrics(bool bold) const = 0;
    // The glyph's picture at `pixelsPerEm`; empty (width 0) for a space.
    virtual GlyphBitmap Rasterize(int face, std::uint32_t glyph, float pixelsPerEm) = 0;
};

}  // namespace sdl
