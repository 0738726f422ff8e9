// The game's command line.
#include <gtest/gtest.h>

#include "platform/sdl/options.h"

namespace {

TEST(Options, ReadsEveryFlag) {
    std::string error;
    auto o = sdl::ParseArguments({"--data-dir", "/tmp/d", "--seed", "42", "--size", "1080x1920", "--screenshot",
                                  "out.png", "--at", "2.5", "--verbose"},
                                 &error);
    // An ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_TRUE(o->sizeGiven);
    EXPECT_EQ(o->screenshotFile, "out.png");
    EXPECT_DOUBLE_EQ(o->screenshotAt, 2.5);
    EXPECT_TRUE(o->verbose);

    // No arguments at all is a valid command line. The seed then stays unset instead of becoming
    // 0, so a caller can tell "not given" from a given number.
    auto defaults = sdl::ParseArguments({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->seed);
    EXPECT_EQ(defaults->width, 540);
    EXPECT_EQ(defaults->height, 1170);
    EXPECT_TRUE(defaults->scriptFile.empty());
}

TEST(Options, BadArgumentsGetOneLineErrors) {
    // A command line that must be refused, and a fragment the error must contain; the rest of the
    // wording is free to change.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The cases cover a flag that ends the line without its value, values that are malformed or
    // out of range, and flags that need or exclude each other. "12abc" shows that a number must
    // use up its whole argument, and the sizes fail for a missing part, for being too small and
    // for being too large.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown argument \"--fullscreen\""},
        {{"--seed"}, "--seed needs"},
        {{"--seed", "-3"}, "--seed needs"},
        {{"--seed", "12abc"}, "--seed needs"},
        {{"--size", "540"}, "--size needs WxH"},
        {{"--size", "10x10"}, "--size needs WxH"},
        {{"--size", "540x99999"}, "--size needs WxH"},
        {{"--screenshot", "a.png"}, "--screenshot needs --at"},
        {{"--at", "3"}, "--at goes with --screenshot"},
        {{"--screenshot", "a.png", "--at", "soon"}, "--at needs"},
        {{"--screenshot", "a.png", "--at", "-1"}, "--at needs"},
        {{"--screenshot", "a.png", "--at", "1", "--script", "s"}, "do not go together"},
        {{"--data-dir"}, "--data-dir needs"},
        {{"--script"}, "--script needs"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the one before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(sdl::ParseArguments(c.args, &error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The message holds no line end at all, not even a closing one.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
