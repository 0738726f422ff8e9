#pragma once
// The few Unicode rules the text field needs, without a Unicode library: which characters are
// invisible controls that never go into a name, where one character (as a person sees it) ends
// for the caret, and whether a text reads right to left.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Control and format characters that show nothing: C0 and C1 controls (U+0085 too), bidi marks
// and embeddings (U+200E, U+202E, ...), zero-width spaces, the byte-order mark, separators, tag
// characters, noncharacters. The joiners U+200C and U+200D stay: scripts and emoji need them.
bool IsHiddenCharacter(char32_t cp);

// A name shows at most this many characters (UTF-8 code points): the setup fields and online rooms.
inline constexpr size_t kNameCharacterLimit = 12;

// Text as a typed field keeps it: invalid UTF-8 and hidden characters dropped, at most `limit`
// code points kept (0 = no limit). Names from the network are cleaned the same way.
std::string CleanTypedText(std::string_view utf8, size_t limit);

// Byte offsets of the character boundary after and before `at` (a boundary itself). A character
// is a code point with the marks, joiners, variation selectors and skin tones that follow it, a
// Devanagari or Bengali consonant cluster joined by a virama, or a pair of flag letters.
size_t NextCharacterBoundary(std::string_view utf8, size_t at);
size_t PreviousCharacterBoundary(std::string_view utf8, size_t at);

// Whether the first letter with a direction is Hebrew, Arabic or another right-to-left script.
bool StartsRightToLeft(std::string_view utf8);

// Decodes the code point at byte `at` of valid UTF-8 and sets `length`; U+FFFD and 1 when invalid.
char32_t CodePointAt(std::string_view utf8, size_t at, size_t* length);

}  // namespace engine
