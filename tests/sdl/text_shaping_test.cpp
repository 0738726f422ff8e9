// Shaped text: bidi order, joining and conjuncts from HarfBuzz, the font fallback chain, colour
// emoji, names cut with "…" and the caret in left-to-right and right-to-left text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "env_var.h"
#include "sdl_fixture.h"

namespace {

namespace fs = std::filesystem;

class ShapingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto chain = sdl::FindFonts(&error);
        ASSERT_TRUE(chain) << error;
        ASSERT_TRUE(chain->missing.empty()) << "the Noto fonts are part of the project's dependencies";
        source = sdl::DesktopTextSource::Create(*chain, &error);
        ASSERT_TRUE(source) << error;
    }
    sdl::ShapedLine Shape(const std::string& text, bool bold = false) { return source->Shape(text, bold); }
    // The file name of the font that draws the glyph.
    std::string FontOf(const sdl::ShapedGlyph& g) const { return fs::path(source->FacePath(g.face)).filename().string(); }
    static std::vector<std::uint32_t> Clusters(const sdl::ShapedLine& line) {
        std::vector<std::uint32_t> out;
        for (auto& g : line.glyphs) out.push_back(g.cluster);
        return out;
    }
    static std::vector<std::uint32_t> Glyphs(const sdl::ShapedLine& line) {
        std::vector<std::uint32_t> out;
        for (auto& g : line.glyphs) out.push_back(g.glyph);
        return out;
    }
    std::unique_ptr<sdl::DesktopTextSource> source;
};

TEST_F(ShapingTest, EachScriptIsDrawnByItsFont) {
    const struct {
        const char* text;
        const char* font;
    } cases[] = {
        {"Ann", "NotoSans-Regular.ttf"},
        {"\u0395\u03BB\u03AD\u03BD\u03B7", "NotoSans-Regular.ttf"},         // Greek
        {"\u041E\u043B\u044F", "NotoSans-Regular.ttf"},                     // Cyrillic
        {"\u0645\u062D\u0645\u062F", "NotoSansArabic-Regular.ttf"},         // Arabic
        {"\u05E9\u05E8\u05D4", "NotoSansHebrew-Regular.ttf"},               // Hebrew
        {"\u0930\u093E\u091C", "NotoSansDevanagari-Regular.ttf"},           // Devanagari
        {"\u09B0\u09BE\u099C", "NotoSansBengali-Regular.ttf"},              // Bengali
        {"\U0001F3B2", "NotoColorEmoji.ttf"},                               // emoji
        {"\u674E\u660E", "wqy-microhei.ttc"},                      // Chinese
        {"\u3055\u304F\u3089", "wqy-microhei.ttc"},                // Japanese kana
        {"\uBBFC\uC900", "wqy-microhei.ttc"},                      // Korean
    };
    for (const auto& c : cases) {
        auto line = Shape(c.text);
        ASSERT_FALSE(line.glyphs.empty()) << c.text;
        for (auto& g : line.glyphs) {
            EXPECT_EQ(FontOf(g), c.font) << c.text;
            EXPECT_NE(g.glyph, 0u) << c.text << ": a missing-glyph box";
        }
        EXPECT_GT(line.width, 0) << c.text;
    }
    EXPECT_EQ(FontOf(Shape("Ann", /*bold=*/true).glyphs[0]), "NotoSans-Bold.ttf");
}

TEST_F(ShapingTest, RightToLeftNamesShowInTheirOrder) {
    // Hebrew "שרה": three letters, shown from the last (left) to the first (right).
    auto hebrew = Shape("\u05E9\u05E8\u05D4");
    EXPECT_TRUE(hebrew.rtl);
    EXPECT_EQ(Clusters(hebrew), (std::vector<std::uint32_t>{4, 2, 0}));
    for (size_t i = 1; i < hebrew.glyphs.size(); ++i) EXPECT_GT(hebrew.glyphs[i].x, hebrew.glyphs[i - 1].x);

    // A left-to-right name with a Hebrew word: the word keeps its own order inside.
    auto mixed = Shape("Ann \u05E9\u05E8\u05D4");
    EXPECT_FALSE(mixed.rtl);
    EXPECT_EQ(Clusters(mixed), (std::vector<std::uint32_t>{0, 1, 2, 3, 8, 6, 4}));

    // A right-to-left name with a Latin word and digits: "Ann 12" reads left to right, on the left.
    auto rtl = Shape("\u05E9\u05E8\u05D4 Ann 12");
    EXPECT_TRUE(rtl.rtl);
    EXPECT_EQ(Clusters(rtl), (std::vector<std::uint32_t>{7, 8, 9, 10, 11, 12, 6, 4, 2, 0}));
}

TEST_F(ShapingTest, ArabicLettersJoin) {
    // Each letter of "محمد" takes its joined form: none of the glyphs is the letter standing alone.
    const std::string word = "\u0645\u062D\u0645\u062F";
    auto joined = Shape(word);
    EXPECT_TRUE(joined.rtl);
    ASSERT_EQ(joined.glyphs.size(), 4u);
    EXPECT_EQ(Clusters(joined), (std::vector<std::uint32_t>{6, 4, 2, 0}));
    const char* letters[] = {"\u062F", "\u0645", "\u062D", "\u0645"};  // left to right as shown
    for (size_t i = 0; i < 4; ++i) {
        auto alone = Shape(letters[i]);
        ASSERT_EQ(alone.glyphs.size(), 1u);
        EXPECT_NE(joined.glyphs[i].glyph, alone.glyphs[0].glyph) << "glyph " << i << " is not joined";
    }
    // The two mīm: the first (initial form, rightmost) and the second (medial) differ too.
    EXPECT_NE(joined.glyphs[3].glyph, joined.glyphs[1].glyph);
}

TEST_F(ShapingTest, DevanagariConjunctsAndVowelSigns) {
    // क्ष (ka, virama, ssa) is one conjunct glyph; so is त्र.
    for (const char* conjunct : {"\u0915\u094D\u0937", "\u0924\u094D\u0930"}) {
        auto line = Shape(conjunct);
        EXPECT_EQ(line.glyphs.size(), 1u) << conjunct;
        EXPECT_EQ(Clusters(line), (std::vector<std::uint32_t>{0})) << conjunct;
    }
    // कि: the i sign is typed after the consonant and shown before it.
    auto ki = Shape("\u0915\u093F");
    ASSERT_EQ(ki.glyphs.size(), 2u);
    const auto ka = Glyphs(Shape("\u0915"));
    EXPECT_NE(ki.glyphs[0].glyph, ka[0]);
    EXPECT_EQ(ki.glyphs[1].glyph, ka[0]);
    EXPECT_LT(ki.glyphs[0].x, ki.glyphs[1].x);
    // क्षत्रिय: five glyphs (kssa, i sign, tra, ... ) for eight code points, in one font.
    auto word = Shape("\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F");
    EXPECT_LT(word.glyphs.size(), 8u);
    // Bengali: ক্ষ is one conjunct glyph too.
    EXPECT_EQ(Shape("\u0995\u09CD\u09B7").glyphs.size(), 1u);
}

TEST_F(ShapingTest, EmojiSequencesAreOneColourPicture) {
    auto astronaut = Shape("\U0001F469\U0001F3FD\u200D\U0001F680");  // woman, skin tone, joiner, rocket
    ASSERT_EQ(astronaut.glyphs.size(), 1u);
    EXPECT_EQ(FontOf(astronaut.glyphs[0]), "NotoColorEmoji.ttf");
    auto picture = source->Rasterize(astronaut.glyphs[0].face, astronaut.glyphs[0].glyph, 48);
    EXPECT_TRUE(picture.colour);
    EXPECT_GT(picture.width, 30);
    EXPECT_LE(picture.width, 64);
    EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height * 4);
    // An emoji after a name is in its own font, the name in the main one.
    auto name = Shape("Ann \U0001F3B2");
    EXPECT_EQ(FontOf(name.glyphs.front()), "NotoSans-Regular.ttf");
    EXPECT_EQ(FontOf(name.glyphs.back()), "NotoColorEmoji.ttf");
}

TEST(TextFonts, MissingScriptFontsAreNamedAndTheMainFontStillServes) {
    // A font folder with DejaVu only.
    const fs::path folder = fs::path(::testing::TempDir()) / "ludo-fonts-dejavu-only";
    fs::create_directories(folder / "dejavu");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        std::error_code ec;
        fs::copy_file(fs::path("/usr/share/fonts/truetype/dejavu") / f, folder / "dejavu" / f,
                      fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    sdltest::EnvVar env("LUDO_FONT", nullptr);
    std::string error;
    auto chain = sdl::FindFonts(&error, folder.string());
    ASSERT_TRUE(chain) << error;
    ASSERT_EQ(chain->fonts.size(), 1u);
    EXPECT_NE(chain->fonts[0].regular.find("DejaVuSans.ttf"), std::string::npos);
    ASSERT_EQ(chain->missing.size(), 7u);  // Noto Sans and the six fallbacks
    EXPECT_NE(chain->missing[0].find("NotoSans-Regular.ttf"), std::string::npos);
    auto source = sdl::DesktopTextSource::Create(*chain, &error);
    ASSERT_TRUE(source) << error;
    std::vector<std::string> told;
    source->onMissingFont = [&told](const std::string& line) { told.push_back(line); };
    EXPECT_TRUE(source->Shape("Ann", false).glyphs.size() == 3 && told.empty()) << "nothing missing, nothing said";
    auto line = source->Shape("Ann \u0915", false);  // the Devanagari letter is DejaVu's box
    ASSERT_EQ(line.glyphs.size(), 5u);
    EXPECT_NE(line.glyphs[0].glyph, 0u);
    EXPECT_EQ(line.glyphs[4].glyph, 0u);
    ASSERT_EQ(told.size(), 1u) << "a name that needs a missing font says so";
    EXPECT_EQ(told[0], "no font draws U+0915 (it shows as a box): install Debian's fonts-noto-core");
    source->Shape("\u674E\u660E", false);
    EXPECT_EQ(told.size(), 1u) << "once, not at every drawing";
    EXPECT_STREQ(sdl::FontPackageFor(0x674E), "fonts-wqy-microhei");
    EXPECT_STREQ(sdl::FontPackageFor(0xBBFC), "fonts-wqy-microhei");
    EXPECT_STREQ(sdl::FontPackageFor(0x1F3B2), "fonts-noto-color-emoji");
}

// Names on a card: a label of 300 x 60 canvas units drawn on a 540 x 960 screen.
struct NameFixture : sdltest::DrawFixture {
    NameFixture() : DrawFixture({540, 960}) {}
    sdl::TextStyle Style(bool ellipsis) const { return {48, {1, 1, 1, 1}, engine::TextView::Align::Center, true, ellipsis}; }
};

TEST(NameText, LongNamesEndWithAnEllipsisAtAReadableSize) {
    NameFixture f;
    auto& text = f.renderer->text();
    const engine::Vec2 rect{300, 60};
    const struct {
        const char* name;
        bool cut;
    } cases[] = {
        {"Ann", false},
        {"Wolfeschlegelstein", true},
        {"\u0645\u062D\u0645\u062F \u0639\u0628\u062F \u0627\u0644\u0631\u062D\u0645\u0646 \u0639\u0644\u064A", true},
        {"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F "
         "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F "
         "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F",
         true},
        {"\U0001F3B2\U0001F3B2\U0001F3B2\U0001F3B2\U0001F3B2\U0001F3B2\U0001F3B2\U0001F3B2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = text.ShownText(c.name, rect, f.Style(true));
        const float size = text.FittedSize(c.name, rect, f.Style(true));
        EXPECT_GE(size, 48 * sdl::kEllipsisMinScale - 1e-3f);
        EXPECT_LE(text.source().Shape(shown, true).width * size, rect.x + 1e-3f);
        if (!c.cut) {
            EXPECT_EQ(shown, c.name);
            continue;
        }
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
        // The kept part is a start of the name, cut between characters.
        const std::string kept = shown.substr(0, shown.size() - 3);
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(std::string(c.name).rfind(kept, 0), 0u);
        // A label without the ellipsis (a caption) shrinks to fit instead.
        EXPECT_EQ(text.ShownText(c.name, rect, f.Style(false)), c.name);
    }
    // The cut name is drawn inside its rect: nothing lit outside the card's 300 units.
    auto& label = f.scene().CreateRoot("Canvas");
    label.AddComponent<engine::Canvas>();
    auto& name = label.AddChild("Name");
    name.AddComponent<engine::UiRect>(rect);
    auto& view = name.AddComponent<engine::TextView>();
    view.text = cases[1].name;
    view.fontSize = 48;
    view.bold = true;
    view.ellipsis = true;
    f.Draw();
    // The rect spans x 195..345 and y 465..495 of the 540 x 960 screen (half a pixel per unit).
    int outside = 0, inside = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            const bool lit = f.At(x, y).r > 40;
            if (x >= 194 && x <= 346) inside += lit;
            else outside += lit;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 100);
}

TEST(NameText, CaretStandsBeforeTheCharacterInEitherDirection) {
    NameFixture f;
    auto& text = f.renderer->text();
    const engine::Vec2 rect{600, 100};
    sdl::TextStyle style{60, {1, 1, 1, 1}, engine::TextView::Align::Left, false, false};
    auto x = [&](const std::string& s, size_t at) { return text.CaretAt(s, at, rect, style).top.x; };
    // Left to right: the caret moves right as it goes through the name.
    const std::string ann = "Ann";
    EXPECT_FLOAT_EQ(x(ann, 0), -300);
    EXPECT_LT(x(ann, 0), x(ann, 1));
    EXPECT_LT(x(ann, 1), x(ann, 2));
    EXPECT_LT(x(ann, 2), x(ann, 3));
    EXPECT_FLOAT_EQ(x(ann, 3), text.CaretAfter(ann, rect, style).top.x);
    // Right to left: before the first letter is the right end, after the last the left end.
    const std::string sara = "\u05E9\u05E8\u05D4";
    EXPECT_GT(x(sara, 0), x(sara, 2));
    EXPECT_GT(x(sara, 2), x(sara, 4));
    EXPECT_GT(x(sara, 4), x(sara, 6));
    EXPECT_NEAR(x(sara, 6), -300, 0.5f);
    // An empty field: at its start.
    EXPECT_FLOAT_EQ(x("", 0), -300);
}

}  // namespace
