#pragma once
// A text source without shaping libraries, for the browser page: characters are laid out left to
// right, each from the first font of the chain that has it, and drawn by stb_truetype. Good for
// the scripts that need no shaping (Latin, Greek, Cyrillic); the desktop uses the shaped source.
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/font.h"
#include "platform/sdl/text_source.h"

namespace sdl {

class PlainTextSource : public TextSource {
public:
    // nullptr (and `error`) when not even the chain's main font can be read.
    static std::unique_ptr<PlainTextSource> Create(const FontChain& chain, std::string* error);
    ~PlainTextSource() override;
    PlainTextSource(const PlainTextSource&) = delete;
    PlainTextSource& operator=(const PlainTextSource&) = delete;

    ShapedLine Shape(std::string_view utf8, bool bold) override;
    LineMetrics Metrics(bool bold) const override;
    GlyphBitmap Rasterize(int face, std::uint32_t glyph, float pixelsPerEm) override;

private:
    struct Face;
    PlainTextSource();
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<int> regular_, bold_;  // the chain, as faces
};

// The chain found on this machine as a plain text source; nullptr and a readable `error` when none.
std::shared_ptr<TextSource> LoadPlainText(std::string* error);

}  // namespace sdl
