// The browser page's text source (no shaping libraries): characters left to right from the first
// font that has them, kerned, with pictures for all but spaces; the same line width as the shaped
// source for plain Latin text.
#include <gtest/gtest.h>

#include "platform/sdl/desktop_text_source.h"
#include "platform/sdl/plain_text_source.h"

namespace {

TEST(PlainTextSource, LaysOutLatinLikeTheShapedSource) {
    std::string error;
    auto chain = sdl::FindFonts(&error);
    ASSERT_TRUE(chain) << error;
    auto plain = sdl::PlainTextSource::Create(*chain, &error);
    auto shaped = sdl::DesktopTextSource::Create(*chain, &error);
    ASSERT_TRUE(plain && shaped) << error;

    for (const char* text : {"Ann", "Play with Friends", "Ελένη", "Иван 42"}) {
        SCOPED_TRACE(text);
        const sdl::ShapedLine line = plain->Shape(text, false);
        const sdl::ShapedLine reference = shaped->Shape(text, false);
        ASSERT_EQ(line.glyphs.size(), reference.glyphs.size());
        for (size_t i = 1; i < line.glyphs.size(); ++i) EXPECT_GT(line.glyphs[i].x, line.glyphs[i - 1].x);
        EXPECT_NEAR(line.width, reference.width, 0.02f * static_cast<float>(line.glyphs.size()));
        EXPECT_EQ(line.glyphs.back().cluster, reference.glyphs.back().cluster);
    }
    const sdl::ShapedLine bold = plain->Shape("Ann", true);
    EXPECT_GT(bold.width, plain->Shape("Ann", false).width) << "bold comes from the bold file";

    const sdl::ShapedLine a = plain->Shape("A B", false);
    const sdl::GlyphBitmap letter = plain->Rasterize(a.glyphs[0].face, a.glyphs[0].glyph, 48);
    EXPECT_GT(letter.width, 10);
    EXPECT_LT(letter.top, 0) << "the letter stands above the baseline";
    EXPECT_EQ(plain->Rasterize(a.glyphs[1].face, a.glyphs[1].glyph, 48).width, 0) << "a space has no picture";
    const sdl::LineMetrics m = plain->Metrics(false);
    EXPECT_GT(m.ascent, 0.5f);
    EXPECT_LT(m.descent, 0);
}

}  // namespace
