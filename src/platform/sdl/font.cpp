#include "platform/sdl/font.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace sdl {

namespace fs = std::filesystem;

struct Font::Parsed {
    stbtt_fontinfo info{};
    float unitsToEm = 0;
};

Font::Font() : parsed_(std::make_unique<Parsed>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->data_.assign(std::istreambuf_iterator<char>(in), {});
    int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->parsed_->info, font->data_.data(), offset)) {
        if (error) *error = path + " is not a TrueType font";
        return nullptr;
    }
    auto& p = *font->parsed_;
    p.unitsToEm = stbtt_ScaleForMappingEmToPixels(&p.info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&p.info, &ascent, &descent, &gap);
    font->ascent_ = ascent * p.unitsToEm;
    font->descent_ = descent * p.unitsToEm;
    font->lineGap_ = gap * p.unitsToEm;
    return font;
}

int Font::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&parsed_->info, static_cast<int>(codepoint));
}

float Font::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&parsed_->info, glyph, &advance, &bearing);
    return advance * parsed_->unitsToEm;
}

float Font::Kerning(int left, int right) const {
    return stbtt_GetGlyphKernAdvance(&parsed_->info, left, right) * parsed_->unitsToEm;
}

Font::Bitmap Font::Rasterize(int glyph, float pixelsPerEm) const {
    Bitmap b;
    float scale = pixelsPerEm * parsed_->unitsToEm;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&parsed_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.left = x0;
    b.top = y0;
    if (b.width <= 0 || b.height <= 0) return Bitmap{};
    b.coverage.assign(static_cast<size_t>(b.width) * b.height, 0);
    stbtt_MakeGlyphBitmap(&parsed_->info, b.coverage.data(), b.width, b.height, b.width, scale, scale, glyph);
    return b;
}

std::optional<FontSet> FindFonts(std::string* error, const std::string& systemFolder) {
    std::vector<std::pair<fs::path, fs::path>> candidates;  // regular, bold
    std::string looked;
    if (const char* env = std::getenv("LUDO_FONT"); env && *env) {
        fs::path p(env);
        std::error_code ec;
        if (fs::is_directory(p, ec)) candidates.push_back({p / "DejaVuSans.ttf", p / "DejaVuSans-Bold.ttf"});
        else candidates.push_back({p, p});
    }
    const fs::path system = systemFolder;
    candidates.push_back({system / "DejaVuSans.ttf", system / "DejaVuSans-Bold.ttf"});

    for (auto& [regularPath, boldPath] : candidates) {
        std::string why;
        auto regular = Font::Load(regularPath.string(), &why);
        if (!regular) {
            looked += (looked.empty() ? "" : "; ") + why;
            continue;
        }
        auto bold = boldPath == regularPath ? regular : Font::Load(boldPath.string(), nullptr);
        return FontSet{regular, bold ? bold : regular};
    }
    if (error)
        *error = "no font found (" + looked +
                 "). Install Debian's fonts-dejavu-core or set LUDO_FONT to a .ttf file or a folder holding "
                 "DejaVuSans.ttf";
    return std::nullopt;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        unsigned char lead = byte(i);
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? lead : len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool ok = len != 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinForLength[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace sdl
