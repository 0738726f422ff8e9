#pragma once
// Finding the desktop's font files at run time: a fallback chain of Debian's Noto fonts (one per
// script the game's names come in), WenQuanYi Micro Hei for Chinese, Japanese and Korean, and
// emoji last, after DejaVu's or $LUDO_FONT's main font. No SDL here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdl {

// One font of the chain: a regular and a bold file (the same file when the font has no bold).
struct FontFile {
    std::string regular, bold;
};

// The fonts text is drawn with, first choice first: a character is drawn from the first font
// that has it. `missing` names the fallback fonts that were looked for and not found.
struct FontChain {
    std::vector<FontFile> fonts;
    std::vector<std::string> missing;
};

// Looks at $LUDO_FONT first (a .ttf file used for all text, or a folder holding DejaVuSans.ttf and
// DejaVuSans-Bold.ttf), then at Debian's Noto Sans and DejaVu Sans under `systemFolder`; then the
// script fonts (Arabic, Hebrew, Devanagari, Bengali, CJK) and colour emoji. nullopt with a
// readable `error` naming every place looked at when no main font can be read.
inline constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype";
std::optional<FontChain> FindFonts(std::string* error, const std::string& systemFolder = kSystemFontFolder);

// Whether the file starts like a TrueType or OpenType font (a cheap check before loading it).
bool LooksLikeFont(const std::string& path, std::string* error);

// Code points of UTF-8 text; a malformed byte gives one U+FFFD and decoding goes on. `offsets`,
// when given, receives the byte offset where each code point starts.
std::u32string DecodeUtf8(std::string_view text, std::vector<std::uint32_t>* offsets = nullptr);

// The Debian package whose font draws `cp`, for the warning when no font of the chain has it.
const char* FontPackageFor(char32_t cp);

}  // namespace sdl
