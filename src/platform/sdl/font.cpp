/*
 * Chooses the font files text is drawn with, and decodes UTF-8 for the shaper. The chain is built
 * front to back and position is priority: the user's own font, then a main font, then the script
 * fonts. A file joins only after its first bytes pass a check, and failures are gathered as text
 * for the error or listed as missing.
 */
#include "platform/sdl/font.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace sdl {

namespace fs = std::filesystem;

namespace {

// The script fonts after the main font, in the order they are asked for a character.
struct Fallback {
    const char* regular;
    const char* bold;  // nullptr: the regular file serves
};
// Chinese, Japanese and Korean come from WenQuanYi Micro Hei (fonts-wqy-microhei, 5 MB
// installed): Noto's CJK fonts would be 91 MB for the same names.
constexpr Fallback kFallbacks[] = {
    {"noto/NotoSansArabic-Regular.ttf", "noto/NotoSansArabic-Bold.ttf"},
    {"noto/NotoSansHebrew-Regular.ttf", "noto/NotoSansHebrew-Bold.ttf"},
    {"noto/NotoSansDevanagari-Regular.ttf", "noto/NotoSansDevanagari-Bold.ttf"},
    {"noto/NotoSansBengali-Regular.ttf", "noto/NotoSansBengali-Bold.ttf"},
    {"wqy/wqy-microhei.ttc", nullptr},
    {"noto/NotoColorEmoji.ttf", nullptr},
};

// A font file pair when the regular file looks like a font; otherwise why not, in `looked`.
std::optional<FontFile> Pair(const fs::path& regular, const fs::path& bold, std::string& looked) {
    std::string why;
    if (!LooksLikeFont(regular.string(), &why)) {
        looked += (looked.empty() ? "" : "; ") + why;
        return std::nullopt;
    }
    // A missing bold file is no failure: the regular path is used for both, so a pair always names
    // two files that passed the check.
    std::string boldPath = LooksLikeFont(bold.string(), nullptr) ? bold.string() : regular.string();
    return FontFile{regular.string(), boldPath};
}

}  // namespace

bool LooksLikeFont(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    char tag[4] = {};
    in.read(tag, 4);
    static const char* kTags[] = {"\x00\x01\x00\x00", "OTTO", "true", "ttcf"};
    // Compares four raw bytes because one tag contains zeros, which would end a string comparison
    // early. The count rejects files shorter than that.
    for (const char* t : kTags)
        if (in.gcount() == 4 && std::memcmp(tag, t, 4) == 0) return true;
    if (error) *error = path + " is not a TrueType font";
    return false;
}

std::optional<FontChain> FindFonts(std::string* error, const std::string& systemFolder) {
    const fs::path system = systemFolder;
    const fs::path dejavu = system / "dejavu";
    std::string looked;
    FontChain chain;
    // An unusable LUDO_FONT doesn't stop the search; its reason goes into `looked` and the system
    // fonts are tried. A usable one goes first, with the system fonts behind it.
    if (const char* env = std::getenv("LUDO_FONT"); env && *env) {
        fs::path p(env);
        std::error_code ec;
        auto own = fs::is_directory(p, ec) ? Pair(p / "DejaVuSans.ttf", p / "DejaVuSans-Bold.ttf", looked)
                                           : Pair(p, p, looked);
        if (own) chain.fonts.push_back(*own);
    }
    // Noto Sans draws Latin, Greek and Cyrillic; DejaVu Sans is the main font without it, and the
    // last fallback (symbols) with it.
    auto noto = Pair(system / "noto/NotoSans-Regular.ttf", system / "noto/NotoSans-Bold.ttf", looked);
    auto deja = Pair(dejavu / "DejaVuSans.ttf", dejavu / "DejaVuSans-Bold.ttf", looked);
    if (noto) chain.fonts.push_back(*noto);
    else if (deja) chain.fonts.push_back(*deja);
    if (chain.fonts.empty()) {
        if (error)
            *error = "no font found (" + looked +
                     "). Install Debian's fonts-noto-core or fonts-dejavu-core, or set LUDO_FONT to a .ttf file "
                     "or a folder holding DejaVuSans.ttf";
        return std::nullopt;
    }
    if (!noto) chain.missing.push_back((system / "noto/NotoSans-Regular.ttf").string());
    // Reasons are dropped here because a missing script font isn't an error; its path in `missing`
    // is enough for the warning.
    for (const Fallback& f : kFallbacks) {
        std::string ignored;
        const fs::path regular = system / f.regular;
        if (auto pair = Pair(regular, f.bold ? system / f.bold : regular, ignored)) chain.fonts.push_back(*pair);
        else chain.missing.push_back(regular.string());
    }
    // Without Noto Sans, DejaVu is already in the chain as the main font, so it is added here only
    // when both exist.
    if (noto && deja) chain.fonts.push_back(*deja);
    return chain;
}

const char* FontPackageFor(char32_t cp) {
    const bool cjk = (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                     (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x20000 && cp <= 0x3FFFF);
    // Must come before the emoji test, as ideographs from U+20000 up would also pass that one.
    if (cjk) return "fonts-wqy-microhei";
    if (cp >= 0x1F000) return "fonts-noto-color-emoji";
    return "fonts-noto-core";
}

std::u32string DecodeUtf8(std::string_view s, std::vector<std::uint32_t>* offsets) {
    std::u32string out;
    if (offsets) offsets->clear();
    size_t i = 0;
    while (i < s.size()) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        unsigned char lead = byte(i);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
        // invalid lead. C3 A9 has length 2 and starts with 3, then (3 << 6) | 0x29 gives U+00E9.
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? lead : len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool ok = len != 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 minimum for two bytes, so it is refused.
        if (ok && (cp < kMinForLength[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        // Pushed before the validity test, so offsets has one entry per code point, replacements
        // included.
        if (offsets) offsets->push_back(static_cast<std::uint32_t>(i));
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves on one byte only, so a valid character right after a broken lead is still
            // read. C0 80 thus gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace sdl
