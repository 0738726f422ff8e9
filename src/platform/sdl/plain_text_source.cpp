/*
 * Reads a chain of font files with stb_truetype and lays text out one character at a time, without
 * ligatures or reordering. Create fills the list of faces and two lists of indexes into it,
 * regular and bold. Shape picks a face for each character from one of those lists and measures in
 * ems. The face index and glyph number it stores are what Rasterize takes to make pixels at a
 * given size.
 */
#include "platform/sdl/plain_text_source.h"

#include <map>

#include "engine/small_file.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace sdl {

namespace {
constexpr std::size_t kMaxFontBytes = 64 * 1024 * 1024;
}

struct PlainTextSource::Face {
    std::string bytes;  // stb_truetype reads the font in place
    stbtt_fontinfo info{};
    float perEm = 0;  // font units to em
};

PlainTextSource::PlainTextSource() = default;
PlainTextSource::~PlainTextSource() = default;

// Loads each distinct path once and builds both chains in the order of the given fonts. A font
// that cannot be read is skipped; only an empty regular chain makes the whole call fail.
std::unique_ptr<PlainTextSource> PlainTextSource::Create(const FontChain& chain, std::string* error) {
    std::unique_ptr<PlainTextSource> source(new PlainTextSource());
    std::map<std::string, int> byPath;
    auto load = [&](const std::string& path) -> int {
        if (auto it = byPath.find(path); it != byPath.end()) return it->second;
        engine::SmallFile file = engine::ReadSmallFile(path, kMaxFontBytes);
        auto face = std::make_unique<Face>();
        face->bytes = std::move(file.text);
        const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
        int index = -1;
        // The font info keeps pointing into `bytes`, so those must not change or move afterwards.
        // Each face has its own heap object, which stays put when the list of faces grows.
        if (file.status == engine::SmallFile::Status::Ok && stbtt_InitFont(&face->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
            face->perEm = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
            index = static_cast<int>(source->faces_.size());
            source->faces_.push_back(std::move(face));
        }
        // Failures are remembered too, as -1, so a bad file named twice is not read twice.
        byPath[path] = index;
        return index;
    };
    for (const FontFile& font : chain.fonts) {
        const int regular = load(font.regular);
        const int bold = load(font.bold);
        if (regular >= 0) source->regular_.push_back(regular);
        // A missing bold falls back to the regular face. So once the regular chain has an entry
        // the bold one has too, and Shape and Metrics can call front() on either.
        if (bold >= 0 || regular >= 0) source->bold_.push_back(bold >= 0 ? bold : regular);
    }
    if (source->regular_.empty()) {
        if (error) *error = "no font of the chain could be read" + (chain.fonts.empty() ? "" : " (" + chain.fonts[0].regular + ")");
        return nullptr;
    }
    return source;
}

ShapedLine PlainTextSource::Shape(std::string_view utf8, bool bold) {
    const std::vector<int>& chain = bold ? bold_ : regular_;
    std::vector<std::uint32_t> offsets;
    const std::u32string text = DecodeUtf8(utf8, &offsets);
    ShapedLine line;
    int previousFace = -1, previousGlyph = 0;
    float pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int face = chain.front();
        // Glyph 0 is the font's missing-character glyph. When no face has the character, it is
        // drawn from the chain's first face.
        int glyph = 0;
        for (int candidate : chain)
            if (int g = stbtt_FindGlyphIndex(&faces_[static_cast<size_t>(candidate)]->info, static_cast<int>(text[i]))) {
                face = candidate;
                glyph = g;
                break;
            }
        const Face& f = *faces_[static_cast<size_t>(face)];
        // Kerning pairs exist only within one font, so a change of face gets none. Multiplying by
        // perEm turns font units to ems: at 2048 units per em, 1024 units give 0.5.
        if (face == previousFace) pen += stbtt_GetGlyphKernAdvance(&f.info, previousGlyph, glyph) * f.perEm;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
        ShapedGlyph g;
        g.face = face;
        g.glyph = static_cast<std::uint32_t>(glyph);
        g.x = pen;
        g.advance = advance * f.perEm;
        g.cluster = offsets[i];
        line.glyphs.push_back(g);
        pen += g.advance;
        previousFace = face;
        previousGlyph = glyph;
    }
    line.width = pen;
    return line;
}

LineMetrics PlainTextSource::Metrics(bool bold) const {
    const Face& f = *faces_[static_cast<size_t>((bold ? bold_ : regular_).front())];
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    return {ascent * f.perEm, descent * f.perEm, gap * f.perEm};
}

// A face index outside the list gives an empty bitmap, and so does a glyph without an outline,
// such as a space.
GlyphBitmap PlainTextSource::Rasterize(int face, std::uint32_t glyph, float pixelsPerEm) {
    GlyphBitmap out;
    if (face < 0 || face >= static_cast<int>(faces_.size())) return out;
    const Face& f = *faces_[static_cast<size_t>(face)];
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, pixelsPerEm);
    int w = 0, h = 0, x = 0, y = 0;
    unsigned char* pixels = stbtt_GetGlyphBitmap(&f.info, scale, scale, static_cast<int>(glyph), &w, &h, &x, &y);
    if (pixels && w > 0 && h > 0) {
        out.width = w;
        out.height = h;
        out.left = x;
        out.top = y;
        out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
    }
    // stb_truetype allocated the pixels, so they are freed here after the copy; null is fine.
    stbtt_FreeBitmap(pixels, nullptr);
    return out;
}

std::shared_ptr<TextSource> LoadPlainText(std::string* error) {
    auto chain = FindFonts(error);
    if (!chain) return nullptr;
    return PlainTextSource::Create(*chain, error);
}

}  // namespace sdl
