// The text field: what typing lets in, the caret, and the keys that edit at it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/unicode_text.h"
#include "engine/views.h"

namespace {

using Key = engine::TextEntry::Key;

TEST(TextEntry, TypingKeepsInvisibleControlAndFormatCharactersOut) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Ann", "Ann"},
        {"A\u0085nn", "Ann"},                         // next line, a C1 control
        {"\u200EAnn\u200F", "Ann"},                   // bidi marks
        {"\u202EnnA\u202C", "nnA"},                   // an override that would show the name reversed
        {"An\u2066n\u2069", "Ann"},                   // isolates
        {"\uFEFFA\u200Bn\u2060n", "Ann"},             // byte-order mark, zero-width space, word joiner
        {"A\u00ADnn", "Ann"},                         // soft hyphen
        {"Ann\u2028\u2029\t\r\n\x7F", "Ann"},         // separators and C0 controls
        {"A\U000E0041nn", "Ann"},                     // a tag character
        {"A\xFFnn\xC3", "Ann"},                       // not UTF-8
        {"\u0645\u0640\u062D", "\u0645\u0640\u062D"}, // an Arabic tatweel is visible
        {"\U0001F469\u200D\U0001F680", "\U0001F469\u200D\U0001F680"},  // a joiner inside an emoji stays
        {"\u0915\u094D\u200D\u0937", "\u0915\u094D\u200D\u0937"},      // and one asking for a half form
        {"\uFFFD", "\uFFFD"},                         // a typed replacement character is a character
    };
    for (const auto& c : cases) {
        engine::TextEntry entry;
        entry.Type(c.typed);
        EXPECT_EQ(entry.text, c.kept) << c.typed;
    }
}

// A step of an editing session: type text or press a key.
struct Step {
    const char* typed = nullptr;
    Key key = Key::End;
};
Step T(const char* s) { return {s, Key::End}; }
Step K(Key k) { return {nullptr, k}; }

TEST(TextEntry, KeysEditAtTheCaret) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* text;
        size_t caret;
    } cases[] = {
        {"typing appends", {T("Ann")}, "Ann", 3},
        {"left then type inserts", {T("Ann"), K(Key::Left), K(Key::Left), T("X")}, "AXnn", 2},
        {"home then delete", {T("Ann"), K(Key::Home), K(Key::Delete)}, "nn", 0},
        {"backspace at the caret", {T("Ann"), K(Key::Left), K(Key::Backspace)}, "An", 1},
        {"backspace at the start does nothing", {T("Ann"), K(Key::Home), K(Key::Backspace)}, "Ann", 0},
        {"delete at the end does nothing", {T("Ann"), K(Key::Delete)}, "Ann", 3},
        {"right stops at the end", {T("Ab"), K(Key::Right), K(Key::Right)}, "Ab", 2},
        {"left stops at the start", {T("Ab"), K(Key::Left), K(Key::Left), K(Key::Left)}, "Ab", 0},
        {"end after home", {T("Ab"), K(Key::Home), K(Key::End), T("c")}, "Abc", 3},
        // One character as it shows: a letter with its accent, a conjunct, an emoji sequence, a flag.
        {"accent", {T("e\u0301x"), K(Key::Home), K(Key::Right)}, "e\u0301x", 3},
        {"backspace takes the accented letter", {T("ae\u0301"), K(Key::Backspace)}, "a", 1},
        {"conjunct", {T("\u0915\u094D\u0937\u093F"), K(Key::Home), K(Key::Delete)}, "", 0},
        {"Bengali vowel sign", {T("\u0995\u09BF\u09A8"), K(Key::Left), K(Key::Left)}, "\u0995\u09BF\u09A8", 0},
        {"emoji with a skin tone and a joiner",
         {T("a\U0001F469\U0001F3FD\u200D\U0001F680"), K(Key::Backspace)}, "a", 1},
        {"two flags", {T("\U0001F1EE\U0001F1F3\U0001F1E7\U0001F1E9"), K(Key::Backspace)}, "\U0001F1EE\U0001F1F3", 8},
        // In a right-to-left name Left goes on to the next letter.
        {"Hebrew left", {T("\u05E9\u05E8\u05D4"), K(Key::Home), K(Key::Left)}, "\u05E9\u05E8\u05D4", 2},
        {"Hebrew right", {T("\u05E9\u05E8\u05D4"), K(Key::Right), T("x")}, "\u05E9\u05E8x\u05D4", 5},
    };
    for (const auto& c : cases) {
        engine::TextEntry entry;
        for (const Step& s : c.steps) {
            if (s.typed) entry.Type(s.typed);
            else entry.PressKey(s.key);
        }
        EXPECT_EQ(entry.text, c.text) << c.name;
        EXPECT_EQ(entry.caret(), c.caret) << c.name;
    }
}

TEST(TextEntry, LimitHoldsWhenTypingInTheMiddle) {
    engine::TextEntry entry;
    entry.characterLimit = 4;
    entry.Type("Anna");
    entry.PressKey(Key::Home);
    entry.Type("XY");
    EXPECT_EQ(entry.text, "Anna");
    EXPECT_EQ(entry.caret(), 0u);
    entry.PressKey(Key::Delete);
    entry.Type("\u00C9XY");  // one code point of two bytes fits, then the limit is reached again
    EXPECT_EQ(entry.text, "\u00C9nna");
    EXPECT_EQ(entry.caret(), 2u);
}

TEST(TextEntry, TextReplacedFromOutsidePutsTheCaretAtItsEnd) {
    engine::TextEntry entry;
    entry.Type("Ann");
    entry.PressKey(Key::Home);
    entry.text = "";  // the panel clears its names
    EXPECT_EQ(entry.caret(), 0u);
    entry.Type("Bo");
    EXPECT_EQ(entry.text, "Bo");
    entry.PressKey(Key::Home);
    entry.text = "Carla";
    EXPECT_EQ(entry.caret(), 5u);
    entry.SetCaret(2);
    entry.text = "x" + entry.text;  // any outside change
    EXPECT_EQ(entry.caret(), 6u);
}

TEST(TextEntry, LeavingKeysGoToTheOwnerAndEditNothing) {
    engine::TextEntry entry;
    std::vector<Key> left;
    entry.onLeave = [&](Key k) { left.push_back(k); };
    entry.Type("Ann");
    for (Key k : {Key::Tab, Key::BackTab, Key::Enter}) entry.PressKey(k);
    EXPECT_EQ(left, (std::vector<Key>{Key::Tab, Key::BackTab, Key::Enter}));
    EXPECT_EQ(entry.text, "Ann");
    engine::TextEntry alone;  // without an owner they do nothing
    alone.PressKey(Key::Enter);
    EXPECT_EQ(alone.text, "");
}

TEST(UnicodeText, DirectionComesFromTheFirstLetterWithOne) {
    EXPECT_FALSE(engine::StartsRightToLeft("Ann"));
    EXPECT_FALSE(engine::StartsRightToLeft(""));
    EXPECT_TRUE(engine::StartsRightToLeft("\u05E9\u05E8\u05D4"));
    EXPECT_TRUE(engine::StartsRightToLeft("12 \u0645\u062D\u0645\u062F"));  // digits have no direction
    EXPECT_FALSE(engine::StartsRightToLeft("Ann \u05E9"));
    EXPECT_FALSE(engine::StartsRightToLeft("\u0915\u0943"));
}

TEST(UnicodeText, WordsWrapAtSpacesWithinTheLineLength) {
    struct Case {
        const char* text;
        size_t width;
        const char* wrapped;
    } cases[] = {
        {"Bring 1 token home in 9 throws.", 12, "Bring 1\ntoken home\nin 9 throws."},
        {"short", 12, "short"},
        {"", 12, ""},
        {"a verylongwordindeed b", 6, "a\nverylongwordindeed\nb"},  // a long word keeps a line of its own
        {"  two  spaces ", 20, "two spaces"},
        {"\u0645\u062D\u0645\u062F \u0639\u0628\u062F", 4, "\u0645\u062D\u0645\u062F\n\u0639\u0628\u062F"},  // characters, not bytes
    };
    for (const Case& c : cases) EXPECT_EQ(engine::WrapWords(c.text, c.width), c.wrapped) << c.text;
}

}  // namespace
