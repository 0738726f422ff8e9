#pragma once
// The page's own text engine as the game's text source: the browser lays out and draws each word
// with its fonts (every script, joined and shaped, colour emoji), so the page downloads no
// shaping library or script font. A "glyph" here is a whole word; words are placed left to right,
// or right to left in a paragraph whose first strong character is right-to-left.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/text_source.h"

namespace browser {

class BrowserTextSource : public sdl::TextSource {
public:
    // nullptr when the page cannot measure text (no 2D canvas).
    static std::unique_ptr<BrowserTextSource> Create();

    sdl::ShapedLine Shape(std::string_view utf8, bool bold) override;
    sdl::LineMetrics Metrics(bool bold) const override;
    sdl::GlyphBitmap Rasterize(int face, std::uint32_t glyph, float pixelsPerEm) override;

private:
    BrowserTextSource() = default;
    std::uint32_t IdOf(const std::string& word);
    void AddWord(std::string_view word, std::uint32_t cluster, bool bold, std::vector<sdl::ShapedGlyph>& out);
    std::map<std::string, std::uint32_t> ids_;
    std::vector<std::string> words_;
    sdl::LineMetrics metrics_[2];
};

}  // namespace browser
