#pragma once
// TrueType fonts for the desktop renderer: finding the font files at run time, metrics in em
// units for layout, and glyph bitmaps for the atlas. No SDL here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdl {

class Font {
public:
    // Reads and parses a .ttf file; nullptr (and `error`) when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path, std::string* error);
    Font();  // empty: use Load
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int GlyphIndex(char32_t codepoint) const;  // 0 (the "missing" box) when the font lacks it
    // Metrics in em: multiply by the font size to get units.
    float Advance(int glyph) const;
    float Kerning(int left, int right) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;  // offset of the bitmap's top-left corner from the pen, pixels, y down
        std::vector<std::uint8_t> coverage;
    };
    Bitmap Rasterize(int glyph, float pixelsPerEm) const;

private:
    struct Parsed;
    std::vector<unsigned char> data_;
    std::unique_ptr<Parsed> parsed_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

struct FontSet {
    std::shared_ptr<Font> regular, bold;  // bold falls back to regular when absent
    const Font& Pick(bool wantBold) const { return wantBold ? *bold : *regular; }
};

// Looks at $LUDO_FONT first (a .ttf file used for all text, or a folder holding DejaVuSans.ttf and
// DejaVuSans-Bold.ttf), then at Debian's DejaVu folder. nullopt with a readable `error` naming
// every place looked at when no regular font can be loaded.
inline constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
std::optional<FontSet> FindFonts(std::string* error, const std::string& systemFolder = kSystemFontFolder);

// Code points of UTF-8 text; a malformed sequence gives one U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace sdl
