// Replay scripts: what the parser accepts, how it names a bad line, and what a run does.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/script.h"

namespace {

using sdl::ParseScript;
using sdl::ScriptError;
using sdl::ScriptStep;

TEST(ScriptParse, ReadsEveryCommandAndTime) {
    ScriptError error;
    auto script = ParseScript(
        "# a comment\n"
        "\n"
        "at 1.5 touch path Canvas/Level_Screen/Scroll View/Viewport\n"
        "at 2 touch point 540 960\n"
        "  after 0.25   key escape  \n"
        "key backspace\r\n"
        "at 3.5 type Alice  Bob\n"
        "at 4 screenshot out/main menu.png\n"
        "wait-until-idle\n"
        "expect active Canvas/MainMenu_Panel\n"
        "expect inactive Canvas/WinnerPanel",
        &error);
    ASSERT_TRUE(script) << error.Describe("s");
    const auto& s = script->steps;
    // An assertion rather than an expectation, because the checks below index up to s[8].
    ASSERT_EQ(s.size(), 9u);
    using A = ScriptStep::Action;
    using W = ScriptStep::When;
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].action, A::TouchPath);
    EXPECT_EQ(s[0].when, W::At);
    EXPECT_DOUBLE_EQ(s[0].seconds, 1.5);
    EXPECT_EQ(s[0].text, "Canvas/Level_Screen/Scroll View/Viewport");  // names may hold spaces
    EXPECT_EQ(s[1].action, A::TouchPoint);
    EXPECT_EQ(s[1].point, (engine::Vec2{540, 960}));
    EXPECT_EQ(s[2].when, W::After);
    EXPECT_EQ(s[2].action, A::KeyEscape);
    // A line without "at" or "after" runs as soon as the step before it is done.
    EXPECT_EQ(s[3].when, W::Now);
    EXPECT_EQ(s[3].action, A::KeyBackspace);
    EXPECT_EQ(s[4].action, A::Type);
    // Typed text is kept as written, both inner spaces included, unlike the spaces between a time
    // and its command.
    EXPECT_EQ(s[4].text, "Alice  Bob");
    EXPECT_EQ(s[5].text, "out/main menu.png");
    EXPECT_EQ(s[6].action, A::WaitUntilIdle);
    EXPECT_EQ(s[7].action, A::ExpectActive);
    EXPECT_EQ(s[8].action, A::ExpectInactive);
    EXPECT_EQ(s[8].line, 11);
}

TEST(ScriptParse, BadLinesAreNamedByNumber) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    // The order of times is checked while parsing, by adding up the waits: "at 1" then "after 2"
    // reaches 3, so "at 2.5" is too early. 1e999 does not fit a double and is treated as no number
    // at all.
    const Case cases[] = {
        {"jump 3", 1, "unknown command \"jump\""},
        {"# ok\n\nat x touch point 1 2", 3, "needs a number of seconds"},
        {"at -1 key escape", 1, "0 or more"},
        {"at 2 key escape\nat 1 key escape", 2, "earlier than the line before"},
        {"at 1 key escape\nafter 2 key escape\nat 2.5 key escape", 3, "earlier than the line before"},
        {"touch point 5", 1, "two numbers"},
        {"touch point 5 6 7", 1, "two numbers"},
        {"touch path", 1, "needs an object path"},
        {"touch here", 1, "\"path PATH\" or \"point X Y\""},
        {"key enter", 1, "unknown key \"enter\""},
        {"type", 1, "needs the text"},
        {"screenshot", 1, "needs a file name"},
        {"wait-until-idle now", 1, "takes nothing after it"},
        {"expect shown Canvas", 1, "\"active PATH\" or \"inactive PATH\""},
        {"at 3", 1, "a time needs a command"},
        {"at 1e999 key escape", 1, "needs a number of seconds"},
    };
    for (const Case& c : cases) {
        // A new error for each case, so a message left by the case before cannot pass for this
        // one.
        ScriptError error;
        EXPECT_FALSE(ParseScript(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
        // rfind with position 0 can match only at the start, so this checks that the description
        // begins with "demo.script:LINE: ".
        EXPECT_EQ(error.Describe("demo.script").rfind("demo.script:" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

// Steps inside a block go into the body of their repeat, and "end" closes the block without
// becoming a step. The top level therefore holds two steps, and so does the outer body.
TEST(ScriptParse, RepeatBlocksNest) {
    ScriptError error;
    auto script = ParseScript(
        "repeat 3 until shown Canvas/Winner Panel\n"
        "  touch-any World/Tokens_0\n"
        "  repeat 2\n"
        "    after 0.5 key escape\n"
        "  end\n"
        "end\n"
        "wait-until-idle\n",
        &error);
    ASSERT_TRUE(script) << error.Describe("s");
    ASSERT_EQ(script->steps.size(), 2u);
    const ScriptStep& outer = script->steps[0];
    EXPECT_EQ(outer.action, ScriptStep::Action::Repeat);
    EXPECT_EQ(outer.count, 3);
    // For a repeat, text holds the path after "until shown"; for touch-any it holds the path to
    // search under.
    EXPECT_EQ(outer.text, "Canvas/Winner Panel");
    ASSERT_EQ(outer.body.size(), 2u);
    EXPECT_EQ(outer.body[0].action, ScriptStep::Action::TouchAny);
    EXPECT_EQ(outer.body[0].text, "World/Tokens_0");
    EXPECT_EQ(outer.body[1].count, 2);
    ASSERT_EQ(outer.body[1].body.size(), 1u);
    // Line numbers count through the whole script and do not restart inside a block.
    EXPECT_EQ(outer.body[1].body[0].line, 4);
    EXPECT_EQ(script->steps[1].action, ScriptStep::Action::WaitUntilIdle);
}

// A repeat that is never closed is reported at its own line, not at the end of the script, while a
// stray "end" is reported where it stands.
TEST(ScriptParse, BadBlocksAreNamedByLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    // "at" is refused inside a block, even for a single time: a fixed game time cannot come round
    // again for the next pass, so waits there have to be relative.
    const Case cases[] = {
        {"repeat 2\nkey escape", 1, "repeat has no end"},
        {"key escape\nend", 2, "end without a repeat"},
        {"repeat 0\nend", 1, "1 or more"},
        {"repeat many\nend", 1, "whole number"},
        {"repeat 2 while shown X\nend", 1, "until shown PATH"},
        {"repeat 2 until shown\nend", 1, "until shown PATH"},
        {"repeat 2\n at 3 key escape\nend", 2, "use \"after\""},
        {"repeat 2\nend now", 2, "end takes nothing"},
        {"touch-any", 1, "needs an object path"},
    };
    for (const Case& c : cases) {
        ScriptError error;
        EXPECT_FALSE(ParseScript(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
    }
}

TEST(ScriptParse, RepeatNestingIsCappedWithTheLineThatGoesTooDeep) {
    // Puts one repeat on each line, so nesting level n opens on line n. With closed false the
    // "end" lines are left out.
    auto nested = [](size_t depth, bool closed) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) text += "repeat 1\n";
        text += "key escape\n";
        if (closed)
            for (size_t i = 0; i < depth; ++i) text += "end\n";
        return text;
    };
    ScriptError error;
    // The limit itself is still accepted; the loop below starts one level past it.
    EXPECT_TRUE(ParseScript(nested(sdl::kMaxRepeatDepth, true), &error)) << error.message;
    struct Case {
        size_t depth;
        bool closed;
    };
    // Once 27,000 levels crashed a run and a million unclosed ones crashed while being discarded.
    for (Case c : {Case{sdl::kMaxRepeatDepth + 1, true}, Case{27000, true}, Case{1000000, false}}) {
        SCOPED_TRACE(std::to_string(c.depth) + (c.closed ? " closed levels" : " unclosed levels"));
        ASSERT_FALSE(ParseScript(nested(c.depth, c.closed), &error));
        EXPECT_EQ(error.line, static_cast<int>(sdl::kMaxRepeatDepth) + 1);
        EXPECT_EQ(error.message, "repeat blocks nest deeper than 100 levels");
    }
}

// Coordinates are read as doubles but stored as floats, which end near 3.4028e38. So 3.5e38 and
// 2e39 are numbers that do not fit, and the message names X or Y. 1e999 is too big even for a
// double and gets the same message as a word.
TEST(ScriptParse, TouchPointsMustBeFiniteFloats) {
    struct Case {
        const char* text;
        const char* says;  // "" when the line is good
    };
    const Case cases[] = {
        {"touch point 1 2e39", "touch point needs a finite Y, not \"2e39\""},
        {"touch point -3.5e38 0", "touch point needs a finite X, not \"-3.5e38\""},
        {"touch point 1e999 0", "two numbers"},
        {"touch point nan 0", "two numbers"},
        {"touch point inf 0", "two numbers"},
        {"touch point 3.4e38 -3.4e38", ""},
    };
    for (const Case& c : cases) {
        ScriptError error;
        auto script = ParseScript(c.text, &error);
        // Tests the first character: an empty text means that the line must parse.
        if (*c.says) {
            EXPECT_FALSE(script) << c.text;
            EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
        } else {
            ASSERT_TRUE(script) << c.text << " -> " << error.message;
            EXPECT_TRUE(std::isfinite(script->steps[0].point.x) && std::isfinite(script->steps[0].point.y));
        }
    }
}

TEST(ScriptParse, ErrorsQuoteTheLineAsPrintableText) {
    struct Case {
        // A std::string because one case holds a NUL, which would end a plain C string. That case
        // passes its length: 4 + 1 + 1 + 4 = 10 bytes.
        std::string line;
        std::string quoted;  // how the message shows the bad word
    };
    const Case cases[] = {
        {"key \x1b[2J", "\"\\u{001B}[2J\""},  // once cleared the terminal
        {std::string("jump\0\x01rest", 10), "\"jump\\u{0000}\\u{0001}rest\""},  // once cut at the NUL, unclosed
        {"key a\"b\\c", "\"a\\\"b\\\\c\""},
        {"key \xff\xfe", "\"\\xFF\\xFE\""},                     // not UTF-8
        {"key \xc0\xaf", "\"\\xC0\\xAF\""},                     // overlong "/"
        {"key \xc2\x9b" "31m", "\"\\u{009B}31m\""},              // the C1 control CSI
        {"key \x7f", "\"\\u{007F}\""},
        {"key abc\xe2\x80\xae" "def", "\"abc\\u{202E}def\""},      // right-to-left override
    };
    for (const Case& c : cases) {
        ScriptError error;
        ASSERT_FALSE(ParseScript(c.line, &error)) << c.line;
        std::string described = error.Describe("demo.script");
        // Checks the whole description, so no raw control byte gets through outside the quoted
        // word either.
        for (unsigned char b : described) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << described;
        EXPECT_NE(described.find(c.quoted), std::string::npos) << described;
    }
    // Real text in any script is shown as it is.
    ScriptError error;
    // The last byte, 0x95, would be a control code if taken alone. It has to stay, so escaping
    // must judge decoded characters and not single bytes.
    ASSERT_FALSE(ParseScript("key caf\xc3\xa9\xe0\xa4\x95", &error));
    EXPECT_EQ(error.message, "unknown key \"caf\xc3\xa9\xe0\xa4\x95\" (known: escape, back, backspace)");
}

// A script with nothing to do is valid: the result is a script without steps, distinct from the
// empty result of a parse error.
TEST(ScriptParse, EmptyScriptHasNoSteps) {
    ScriptError error;
    auto script = ParseScript("\n# nothing\n   \n", &error);
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->steps.empty());
}

}  // namespace
