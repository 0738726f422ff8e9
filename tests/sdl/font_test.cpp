// Fonts: finding them at run time and reading UTF-8.
#include <gtest/gtest.h>

#include <fstream>

#include "env_var.h"
#include "platform/sdl/font.h"

namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string codepoints;
    };
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"w\xC3\xA4hlen \xE2\x9C\x93", U"wählen ✓"},
        {"\xF0\x9F\x8E\xB2", U"\U0001F3B2"},
        {"a\xFF" "b", U"a\uFFFDb"},              // not a lead byte
        {"\xC3", U"\uFFFD"},                     // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(sdl::DecodeUtf8(c.text), c.codepoints) << c.text;
}

TEST(Fonts, EnvironmentVariableFirstThenTheSystemFolder) {
    std::string error;
    {
        sdltest::EnvVar env("LUDO_FONT", nullptr);
        auto fonts = sdl::FindFonts(&error);
        ASSERT_TRUE(fonts) << error;
        EXPECT_NE(fonts->fonts[0].regular, fonts->fonts[0].bold);  // the main font has both
    }
    {
        // A single file serves for plain and bold text.
        sdltest::EnvVar env("LUDO_FONT", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        auto fonts = sdl::FindFonts(&error, "/nonexistent");
        ASSERT_TRUE(fonts) << error;
        EXPECT_EQ(fonts->fonts[0].regular, fonts->fonts[0].bold);
    }
    {
        // A broken setting falls back to the system folder.
        sdltest::EnvVar env("LUDO_FONT", "/nonexistent/font.ttf");
        EXPECT_TRUE(sdl::FindFonts(&error));
    }
}

TEST(Fonts, NoFontAnywhereIsAClearError) {
    std::string path = ::testing::TempDir() + "/not-a-font.ttf";
    std::ofstream(path) << "plain text, not TrueType";
    sdltest::EnvVar env("LUDO_FONT", path.c_str());
    std::string error;
    EXPECT_FALSE(sdl::FindFonts(&error, "/nonexistent"));
    EXPECT_NE(error.find("no font found"), std::string::npos) << error;
    EXPECT_NE(error.find(path + " is not a TrueType font"), std::string::npos) << error;
    EXPECT_NE(error.find("/nonexistent/dejavu/DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("LUDO_FONT"), std::string::npos) << error;
}

}  // namespace
