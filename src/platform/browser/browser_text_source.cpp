#include "platform/browser/browser_text_source.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/unicode_text.h"

// The page's canvas does the work: measuring a word, the font's ascent and descent, and drawing a
// word in white (its colours kept for emoji) into pixels the game copies out.
EM_JS(double, ludo_text_width, (const char* text, int bold), {
    var canvas = Module.ludoTextCanvas || (Module.ludoTextCanvas = document.createElement("canvas"));
    var g = canvas.getContext("2d", {willReadFrequently: true});
    if (!g) return 0;
    g.font = (bold ? "bold " : "") + "100px sans-serif";
    return g.measureText(UTF8ToString(text)).width / 100;
});

EM_JS(void, ludo_text_metrics, (int bold, float* out), {
    var canvas = Module.ludoTextCanvas || (Module.ludoTextCanvas = document.createElement("canvas"));
    var g = canvas.getContext("2d", {willReadFrequently: true});
    g.font = (bold ? "bold " : "") + "100px sans-serif";
    var m = g.measureText("Hgy");
    var ascent = m.fontBoundingBoxAscent || m.actualBoundingBoxAscent || 90;
    var descent = m.fontBoundingBoxDescent || m.actualBoundingBoxDescent || 25;
    HEAPF32[out >> 2] = ascent / 100;
    HEAPF32[(out >> 2) + 1] = -descent / 100;
});

// The word is drawn twice, in white and in black: a pixel that follows the fill is the text's own
// (tinted later like any glyph), one that stays the same has its own colour (emoji, grey ones too).
EM_JS(int, ludo_text_raster, (const char* text, int bold, double px, int* dims), {
    var s = UTF8ToString(text);
    var canvas = Module.ludoTextCanvas || (Module.ludoTextCanvas = document.createElement("canvas"));
    var font = (bold ? "bold " : "") + px + "px sans-serif";
    var g = canvas.getContext("2d", {willReadFrequently: true});
    g.font = font;
    var m = g.measureText(s);
    var left = Math.floor(-m.actualBoundingBoxLeft) - 1, right = Math.ceil(m.actualBoundingBoxRight) + 1;
    var ascent = Math.ceil(m.actualBoundingBoxAscent) + 1, descent = Math.ceil(m.actualBoundingBoxDescent) + 1;
    var w = Math.max(0, right - left), h = Math.max(0, ascent + descent);
    if (!w || !h || !s.trim()) return 0;
    if (canvas.width < w || canvas.height < h) {  // a larger canvas forgets its settings
        canvas.width = Math.max(canvas.width, w);
        canvas.height = Math.max(canvas.height, h);
        g = canvas.getContext("2d", {willReadFrequently: true});
        g.font = font;
    }
    g.textBaseline = "alphabetic";
    var drawn = [];
    ["#fff", "#000"].forEach(function (fill) {
        g.clearRect(0, 0, w, h);
        g.fillStyle = fill;
        g.fillText(s, -left, ascent);
        drawn.push(g.getImageData(0, 0, w, h).data);
    });
    var white = drawn[0], black = drawn[1], own = 0, text = 0;
    for (var p = 0; p < white.length; p += 4) {
        if (white[p + 3] < 32) continue;
        if (Math.abs(white[p] - black[p]) > 64) text++;
        else own++;
    }
    Module.ludoTextPixels = white;
    HEAP32[dims >> 2] = w;
    HEAP32[(dims >> 2) + 1] = h;
    HEAP32[(dims >> 2) + 2] = left;
    HEAP32[(dims >> 2) + 3] = -ascent;
    HEAP32[(dims >> 2) + 4] = own > text ? 1 : 0;
    return 1;
});

EM_JS(void, ludo_text_copy, (unsigned char* to), {
    HEAPU8.set(Module.ludoTextPixels, to);
    Module.ludoTextPixels = null;
});

namespace browser {

namespace {

// Words wider than this are drawn in pieces, so that each fits a glyph atlas.
constexpr float kMaxWordEm = 7;

// Hebrew, Arabic, Syriac, Thaana, N'Ko and their presentation forms.
bool RightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool StrongLeftToRight(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c < 0x0590); }

// A character drawn as a picture (emoji): pictographs, symbols and flags, or anything asked to show
// as emoji (a variation selector, a keycap, a joined sequence). Drawn apart from letters, so that
// each piece is either text (tinted) or a picture (its own colours).
bool IsPictureCharacter(std::string_view character) {
    for (size_t i = 0, length = 1; i < character.size(); i += length) {
        const char32_t c = engine::CodePointAt(character, i, &length);
        if (c == 0xFE0F || c == 0x20E3 || c == 0x200D) return true;
        if (i == 0 && ((c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
                       (c >= 0x2300 && c <= 0x23FF)))
            return true;
    }
    return false;
}

// The paragraph's direction from its first strong character.
bool ParagraphIsRightToLeft(std::string_view utf8) {
    for (size_t i = 0, length = 1; i < utf8.size(); i += length) {
        const char32_t c = engine::CodePointAt(utf8, i, &length);
        if (RightToLeft(c)) return true;
        if (StrongLeftToRight(c)) return false;
    }
    return false;
}

}  // namespace

std::unique_ptr<BrowserTextSource> BrowserTextSource::Create() {
    if (ludo_text_width("M", 0) <= 0) return nullptr;
    std::unique_ptr<BrowserTextSource> source(new BrowserTextSource());
    for (int bold = 0; bold < 2; ++bold) {
        float m[2] = {0.9f, -0.25f};
        ludo_text_metrics(bold, m);
        source->metrics_[bold] = {m[0], m[1], 0};
    }
    return source;
}

std::uint32_t BrowserTextSource::IdOf(const std::string& word) {
    auto [it, added] = ids_.emplace(word, static_cast<std::uint32_t>(words_.size()));
    if (added) words_.push_back(word);
    return it->second;
}

void BrowserTextSource::AddWord(std::string_view word, std::uint32_t cluster, bool bold, std::vector<sdl::ShapedGlyph>& out) {
    const std::string text(word);
    const float width = static_cast<float>(ludo_text_width(text.c_str(), bold ? 1 : 0));
    if (width > kMaxWordEm && word.size() > 1) {
        // Halved at a character boundary (a long word loses only the joining at the cut).
        size_t middle = 0;
        while (middle < word.size() / 2) middle = engine::NextCharacterBoundary(word, middle);
        if (middle > 0 && middle < word.size()) {
            AddWord(word.substr(0, middle), cluster, bold, out);
            AddWord(word.substr(middle), cluster + static_cast<std::uint32_t>(middle), bold, out);
            return;
        }
    }
    sdl::ShapedGlyph g;
    g.face = bold ? 1 : 0;
    g.glyph = IdOf(text);
    g.advance = width;
    g.cluster = cluster;
    out.push_back(g);
}

sdl::ShapedLine BrowserTextSource::Shape(std::string_view utf8, bool bold) {
    sdl::ShapedLine line;
    line.rtl = ParagraphIsRightToLeft(utf8);
    std::vector<sdl::ShapedGlyph> pieces;  // in logical order
    // Pieces: runs of spaces, of letters, of pictures.
    auto kindAt = [&](size_t at, size_t* next) {
        *next = engine::NextCharacterBoundary(utf8, at);
        if (utf8[at] == ' ') return 0;
        return IsPictureCharacter(utf8.substr(at, *next - at)) ? 2 : 1;
    };
    for (size_t i = 0; i < utf8.size();) {
        size_t end = i, next = i;
        const int kind = kindAt(i, &next);
        end = next;
        while (end < utf8.size() && kindAt(end, &next) == kind) end = next;
        AddWord(utf8.substr(i, end - i), static_cast<std::uint32_t>(i), bold, pieces);
        if (line.rtl) pieces.back().rtl = true;
        i = end;
    }
    if (line.rtl) std::reverse(pieces.begin(), pieces.end());
    float pen = 0;
    for (auto& g : pieces) {
        g.x = pen;
        pen += g.advance;
    }
    line.glyphs = std::move(pieces);
    line.width = pen;
    return line;
}

sdl::LineMetrics BrowserTextSource::Metrics(bool bold) const { return metrics_[bold ? 1 : 0]; }

sdl::GlyphBitmap BrowserTextSource::Rasterize(int face, std::uint32_t glyph, float pixelsPerEm) {
    sdl::GlyphBitmap out;
    if (glyph >= words_.size()) return out;
    int dims[5] = {0, 0, 0, 0, 0};
    if (!ludo_text_raster(words_[glyph].c_str(), face == 1 ? 1 : 0, pixelsPerEm, dims)) return out;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(dims[0]) * static_cast<size_t>(dims[1]) * 4);
    ludo_text_copy(rgba.data());
    out.width = dims[0];
    out.height = dims[1];
    out.left = dims[2];
    out.top = dims[3];
    out.colour = dims[4] != 0;
    if (out.colour) {
        out.pixels = std::move(rgba);
    } else {
        out.pixels.resize(rgba.size() / 4);
        for (size_t p = 0; p < out.pixels.size(); ++p) out.pixels[p] = rgba[p * 4 + 3];
    }
    return out;
}

}  // namespace browser
