/*
 * Decodes UTF-8 by hand and answers questions about characters from fixed code point ranges.
 * CodePointAt is the base: the cleaner and the direction test walk the text with it, and the
 * boundary searches decode the whole text and then decide, pair by pair, whether a code point
 * continues the character before it. Bad bytes come out as U+FFFD with length 1, so each loop
 * moves on by at least one byte.
 */
#include "engine/unicode_text.h"

#include <vector>

namespace engine {

namespace {

struct Range {
    char32_t from, to;
};

// Both ends of a range are included.
bool InRanges(char32_t cp, std::initializer_list<Range> ranges) {
    for (const Range& r : ranges)
        if (cp >= r.from && cp <= r.to) return true;
    return false;
}

// Combining marks of the scripts the game's fonts draw, and the general combining blocks.
bool IsCombining(char32_t cp) {
    // U+200C and the skin tones U+1F3FB to U+1F3FF are listed too, so they stay attached to what
    // they follow.
    return InRanges(cp, {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
                         {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
                         {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0903},
                         {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0981, 0x0983},
                         {0x09BC, 0x09BC}, {0x09BE, 0x09C4}, {0x09C7, 0x09C8}, {0x09CB, 0x09CD}, {0x09D7, 0x09D7},
                         {0x09E2, 0x09E3}, {0x09FE, 0x09FE}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200C},
                         {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF},
                         {0xE0100, 0xE01EF}});
}

// The Devanagari and Bengali viramas.
bool IsVirama(char32_t cp) { return cp == 0x094D || cp == 0x09CD; }
bool IsIndicConsonant(char32_t cp) {
    return InRanges(cp, {{0x0915, 0x0939}, {0x0958, 0x095F}, {0x0995, 0x09B9}, {0x09DC, 0x09DF}});
}
bool IsFlagLetter(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

bool IsRightToLeftLetter(char32_t cp) {
    return InRanges(cp, {{0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF}});
}
// A letter of a left-to-right script (enough to decide a name's direction).
bool IsLeftToRightLetter(char32_t cp) {
    // The multiplication and division signs, U+00D7 and U+00F7, sit among the Latin letters but
    // have no direction.
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
           (cp >= 0x00C0 && cp < 0x0590 && cp != 0x00D7 && cp != 0x00F7) || (cp >= 0x0900 && cp < 0x2000) ||
           (cp >= 0x3040 && cp < 0xFB1D);
}

// The code points of the text with their byte offsets.
struct Decoded {
    std::vector<char32_t> cps;
    // Has one entry more than cps: the last is the size of the text.
    std::vector<size_t> at;
};
Decoded Decode(std::string_view s) {
    Decoded d;
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        d.cps.push_back(CodePointAt(s, i, &len));
        d.at.push_back(i);
        i += len;
    }
    d.at.push_back(s.size());
    return d;
}

// Whether code point k (k > 0) continues the character that code point k - 1 is part of.
bool Continues(const Decoded& d, size_t k, size_t characterStart) {
    const char32_t cp = d.cps[k], before = d.cps[k - 1];
    // U+200D glues on both sides: it joins the character before it, and the next test joins
    // whatever follows it.
    if (IsCombining(cp) || cp == 0x200D) return true;
    if (before == 0x200D) return true;
    // Keeps a cluster whole: U+0915, U+094D, U+0937 is one character, the virama joining as a mark
    // and the second consonant through this test.
    if (IsVirama(before) && IsIndicConsonant(cp)) return true;
    // Flag letters pair up from the start of the character.
    if (IsFlagLetter(cp) && IsFlagLetter(before)) return (k - characterStart) % 2 == 1;
    return false;
}

// The boundaries of the whole text, first 0, last the size.
std::vector<size_t> Boundaries(std::string_view s) {
    Decoded d = Decode(s);
    std::vector<size_t> out{0};
    // Index of the code point that began the current character. Four flag letters in a row show
    // its use: the second is at distance 1 and joins, the third at distance 2 starts a new
    // character, the fourth is again at distance 1 and joins.
    size_t start = 0;
    for (size_t k = 1; k < d.cps.size(); ++k)
        if (!Continues(d, k, start)) {
            out.push_back(d.at[k]);
            start = k;
        }
    // An empty text keeps the single boundary 0.
    if (s.size() > 0) out.push_back(s.size());
    return out;
}

}  // namespace

char32_t CodePointAt(std::string_view s, size_t at, size_t* length) {
    *length = 1;
    if (at >= s.size()) return 0xFFFD;
    const auto lead = static_cast<unsigned char>(s[at]);
    // The high bits of the lead byte give the length; 0 marks a byte that cannot start a sequence,
    // such as a stray continuation byte.
    const size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || at + len > s.size()) return 0xFFFD;
    char32_t cp = len == 1 ? lead : len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: C3 A9 starts as 3, and 3 * 64 + 41 gives 233,
        // U+00E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the end of Unicode. C0 80 decodes to 0,
    // below the two-byte minimum of 0x80.
    if (cp < kMinForLength[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
    *length = len;
    return cp;
}

bool IsHiddenCharacter(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
    // The mask drops the plane, so the last two code points of each plane match, U+1FFFE as well
    // as U+FFFE.
    if ((cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF)) return true;  // noncharacters
    return InRanges(cp, {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},
                         {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200B}, {0x200E, 0x200F},
                         {0x2028, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFEFF, 0xFEFF},
                         {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
                         {0xE0000, 0xE007F}});
}

// The offset need not be a boundary itself. At or past the last boundary the result is the size.
size_t NextCharacterBoundary(std::string_view s, size_t at) {
    for (size_t b : Boundaries(s))
        if (b > at) return b;
    return s.size();
}

// Boundaries come in rising order, so the last one below the offset is the nearest. At 0 the
// result stays 0.
size_t PreviousCharacterBoundary(std::string_view s, size_t at) {
    size_t best = 0;
    for (size_t b : Boundaries(s))
        if (b < at) best = b;
    return best;
}

// Digits, spaces and punctuation outside both sets of ranges are passed over, and a text with no
// directed letter counts as left to right.
bool StartsRightToLeft(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        const char32_t cp = CodePointAt(s, i, &len);
        if (IsRightToLeftLetter(cp)) return true;
        if (IsLeftToRightLetter(cp)) return false;
        i += len;
    }
    return false;
}

std::string CleanTypedText(std::string_view utf8, size_t limit) {
    std::string out;
    size_t kept = 0;
    // The limit counts kept code points, so dropped ones use none of it.
    for (size_t i = 0; i < utf8.size() && (limit == 0 || kept < limit);) {
        size_t len = 1;
        const char32_t cp = CodePointAt(utf8, i, &len);
        const bool invalid = cp == 0xFFFD && len == 1;  // a real U+FFFD is three bytes
        if (!invalid && !IsHiddenCharacter(cp)) {
            out.append(utf8.substr(i, len));
            ++kept;
        }
        i += len;
    }
    return out;
}

}  // namespace engine
