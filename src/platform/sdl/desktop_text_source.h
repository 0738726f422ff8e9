#pragma once
// The desktop's text source: FriBidi puts a line in display order, each character is drawn by the
// first font of the chain that has it, HarfBuzz shapes each run (joining, conjuncts, marks) and
// FreeType draws the glyphs, colour emoji included. No SDL here.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sdl/font.h"
#include "platform/sdl/text_source.h"

namespace sdl {

class DesktopTextSource : public TextSource {
public:
    // nullptr (and `error`) when not even the chain's main font can be read.
    static std::unique_ptr<DesktopTextSource> Create(const FontChain& chain, std::string* error);
    ~DesktopTextSource() override;
    DesktopTextSource(const DesktopTextSource&) = delete;
    DesktopTextSource& operator=(const DesktopTextSource&) = delete;

    ShapedLine Shape(std::string_view utf8, bool bold) override;
    LineMetrics Metrics(bool bold) const override;
    GlyphBitmap Rasterize(int face, std::uint32_t glyph, float pixelsPerEm) override;

    // The file a face was read from (tests check which font drew a glyph).
    const std::string& FacePath(int face) const;
    // Told once, with one line, the first time a text needs a character no font of the chain has
    // (it shows as a box).
    std::function<void(const std::string&)> onMissingFont;

private:
    struct Face;
    DesktopTextSource();
    int LoadFace(const std::string& path, std::string* error);
    int FaceFor(const std::u32string& text, size_t i, int previous, const std::vector<int>& chain) const;

    struct Library;
    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::string, int> faceByPath_;
    std::vector<int> regular_, bold_;  // the chain, as faces
    mutable bool missingTold_ = false;
};

// The chain found on this machine as a text source; nullptr and a readable `error` when none.
// A fallback font that is missing is named once in `warning` (text in its script shows as boxes);
// `onMissingFont`, when given, is told when a text first needs a character no font has.
std::shared_ptr<TextSource> LoadDesktopText(std::string* error, std::string* warning = nullptr,
                                            std::function<void(const std::string&)> onMissingFont = {});

}  // namespace sdl
