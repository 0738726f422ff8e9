/*
 * Turns a line of UTF-8 into positioned glyphs, and single glyphs into pixels. Shape decodes the
 * text, finds embedding levels, gives each character a face, groups characters into runs, puts the
 * runs in display order and shapes them one by one. The glyphs it returns carry a face index and a
 * glyph id, which Rasterize takes back with a pixel size. Positions are in ems, so one shaped line
 * serves any size. Faces sit in one list shared by the regular and bold chains, and a face's index
 * stays valid for the life of the source.
 */
#include "platform/sdl/desktop_text_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/unicode_text.h"

namespace sdl {

// Owns the FreeType handle and the one HarfBuzz buffer that Shape refills for each run. Both are
// tested before release because Create can give up before either is set.
struct DesktopTextSource::Library {
    FT_Library ft = nullptr;
    hb_buffer_t* buffer = nullptr;
    ~Library() {
        if (buffer) hb_buffer_destroy(buffer);
        if (ft) FT_Done_FreeType(ft);
    }
};

// One font file opened twice: FreeType draws its glyphs, HarfBuzz shapes with it. Both open font 0
// of the same path, so a glyph id from shaping names the same glyph when drawing.
struct DesktopTextSource::Face {
    std::string path;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    float upem = 1000;
    bool colourBitmaps = false;  // a colour emoji font: fixed-size colour pictures, scaled to fit
    // LoadFace may drop a half-built face, so either handle can still be null here.
    ~Face() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
    // Glyph 0 is the font's "missing" box, so a character mapped to it counts as absent and the
    // search goes on down the chain.
    bool Has(char32_t cp) const {
        hb_codepoint_t g = 0;
        return hb_font_get_nominal_glyph(hb, cp, &g) && g != 0;
    }
};

namespace {

hb_unicode_funcs_t* Unicode() { return hb_unicode_funcs_get_default(); }

bool IsMark(char32_t cp) {
    switch (hb_unicode_general_category(Unicode(), cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return false;
    }
}

// Characters drawn as part of the one before them: marks, joiners, variation selectors, skin tones.
bool BelongsToPrevious(char32_t cp) {
    // The last range holds the tag characters that spell out regional flags after a flag emoji;
    // split from it they would lose their meaning.
    return IsMark(cp) || cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F);
}

// Common and inherited characters belong to no single script, so FaceFor may leave them in the
// font of the text before them.
bool IsCommonScript(char32_t cp) {
    hb_script_t s = hb_unicode_script(Unicode(), cp);
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED;
}

// Pixels of a colour glyph (premultiplied BGRA, as FreeType gives them) scaled by `scale` <= 1 with
// an area average, out as straight-alpha RGBA.
GlyphBitmap ScaleColour(const FT_Bitmap& src, int left, int top, float scale) {
    GlyphBitmap out;
    out.colour = true;
    // Rounding up, with a floor of 1, keeps the last partial column: 5 source pixels at scale 0.5
    // give 3, not 2.
    out.width = std::max(1, static_cast<int>(std::ceil(src.width * scale)));
    out.height = std::max(1, static_cast<int>(std::ceil(src.rows * scale)));
    out.left = static_cast<int>(std::lround(left * scale));
    // FreeType measures the top upwards from the baseline, while the result counts downwards,
    // hence the minus sign.
    out.top = -static_cast<int>(std::lround(top * scale));
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    const float step = 1 / scale;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The source columns under this output pixel, with the end rounded outwards and capped
            // at the edge. At scale 0.5 the step is 2, so in a picture 5 wide x = 0 averages
            // columns 0 to 2, x = 1 columns 2 to 4 and x = 2 column 4 alone.
            const int sx0 = static_cast<int>(x * step), sx1 = std::min<int>(src.width, static_cast<int>((x + 1) * step) + 1);
            const int sy0 = static_cast<int>(y * step), sy1 = std::min<int>(src.rows, static_cast<int>((y + 1) * step) + 1);
            float sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++n) {
                    const unsigned char* p = src.buffer + static_cast<ptrdiff_t>(sy) * src.pitch + sx * 4;
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            if (n == 0) continue;
            const float a = sum[3] / n;
            std::uint8_t* o = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            // Skipping here avoids a division by zero below and leaves the pixel at the
            // transparent black it was filled with.
            if (a <= 0) continue;
            const float unpremultiply = 255 / a;
            // Index 2 is red in BGRA, so the channels swap ends on the way out. Dividing by alpha
            // undoes the premultiplication: an average red of 64 at alpha 128 becomes 64 * 255 /
            // 128, stored as 127. The cap holds rounding within a byte.
            o[0] = static_cast<std::uint8_t>(std::min(255.0f, sum[2] / n * unpremultiply));
            o[1] = static_cast<std::uint8_t>(std::min(255.0f, sum[1] / n * unpremultiply));
            o[2] = static_cast<std::uint8_t>(std::min(255.0f, sum[0] / n * unpremultiply));
            o[3] = static_cast<std::uint8_t>(std::lround(a));
        }
    return out;
}

}  // namespace

DesktopTextSource::DesktopTextSource() : library_(std::make_unique<Library>()) {}
DesktopTextSource::~DesktopTextSource() {
    faces_.clear();  // before the FreeType library they belong to
}

// Returns the index in faces_, or -1 with nothing stored. A path already loaded gives its old
// index, so a font whose bold file is its regular file is opened once.
int DesktopTextSource::LoadFace(const std::string& path, std::string* error) {
    if (auto it = faceByPath_.find(path); it != faceByPath_.end()) return it->second;
    auto face = std::make_unique<Face>();
    face->path = path;
    if (FT_New_Face(library_->ft, path.c_str(), 0, &face->ft) != 0) {
        if (error) *error = path + " is not a font FreeType can read";
        return -1;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        if (error) *error = "cannot read " + path;
        return -1;
    }
    hb_face_t* hbFace = hb_face_create(blob, 0);
    // The HarfBuzz face holds its own reference to the blob, as the font does to the face, so the
    // local references can be released at once.
    hb_blob_destroy(blob);
    face->upem = static_cast<float>(std::max(1u, hb_face_get_upem(hbFace)));
    face->hb = hb_font_create(hbFace);  // its scale is the em square: positions come in font units
    hb_face_destroy(hbFace);
    // Fixed-size colour fonts cannot be set to an arbitrary size, so Rasterize takes another path
    // for them.
    face->colourBitmaps = FT_HAS_COLOR(face->ft) && !FT_IS_SCALABLE(face->ft) && face->ft->num_fixed_sizes > 0;
    const int id = static_cast<int>(faces_.size());
    faces_.push_back(std::move(face));
    faceByPath_[path] = id;
    return id;
}

// Fails as a whole only when the first font cannot be read or the chain is empty. On success
// regular_ and bold_ have equal length, and the same position in both means the same font of the
// chain.
std::unique_ptr<DesktopTextSource> DesktopTextSource::Create(const FontChain& chain, std::string* error) {
    std::unique_ptr<DesktopTextSource> source(new DesktopTextSource());
    if (FT_Init_FreeType(&source->library_->ft) != 0) {
        if (error) *error = "cannot start FreeType";
        return nullptr;
    }
    source->library_->buffer = hb_buffer_create();
    for (size_t i = 0; i < chain.fonts.size(); ++i) {
        std::string why;
        const int regular = source->LoadFace(chain.fonts[i].regular, &why);
        if (regular < 0) {
            if (i == 0) {
                if (error) *error = why;
                return nullptr;
            }
            continue;  // a broken fallback: its script shows as boxes
        }
        const int bold = source->LoadFace(chain.fonts[i].bold, nullptr);
        source->regular_.push_back(regular);
        // An unreadable bold file is not an error: the regular face takes its place, so bold text
        // keeps the same coverage.
        source->bold_.push_back(bold < 0 ? regular : bold);
    }
    if (source->regular_.empty()) {
        if (error) *error = "no font to draw text with";
        return nullptr;
    }
    return source;
}

const std::string& DesktopTextSource::FacePath(int face) const { return faces_.at(static_cast<size_t>(face))->path; }

// Picks the face for character i, given the face chosen for the character before it (-1 at the
// start of the line). The early rules favour that previous face, because each change of face
// starts a new run and breaks ligatures, joined emoji and mark placement. Only then is the chain
// searched, so the order of the tests matters.
int DesktopTextSource::FaceFor(const std::u32string& text, size_t i, int previous, const std::vector<int>& chain) const {
    const char32_t cp = text[i];
    const Face* before = previous >= 0 ? faces_[static_cast<size_t>(previous)].get() : nullptr;
    if (before && BelongsToPrevious(cp)) return previous;
    // After a joiner the sequence stays in one font where it can (emoji sequences, half forms).
    if (before && i > 0 && text[i - 1] == 0x200D && before->Has(cp)) return previous;
    // Spaces, digits and punctuation stay in the run they sit in.
    if (before && IsCommonScript(cp) && before->Has(cp)) return previous;
    // Emoji presentation asked for: the colour font first.
    if (i + 1 < text.size() && text[i + 1] == 0xFE0F)
        for (int f : chain)
            if (faces_[static_cast<size_t>(f)]->colourBitmaps && faces_[static_cast<size_t>(f)]->Has(cp)) return f;
    for (int f : chain)
        if (faces_[static_cast<size_t>(f)]->Has(cp)) return f;
    // Hidden characters, spaces and controls would use up the single message without a visible
    // box, so they are left out. The flag is mutable because this lookup is const.
    if (!missingTold_ && onMissingFont && !engine::IsHiddenCharacter(cp) && cp > 0x20) {
        missingTold_ = true;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        onMissingFont(std::string("no font draws ") + code + " (it shows as a box): install Debian's " +
                      FontPackageFor(cp));
    }
    return chain.front();  // nobody has it: the main font's "missing" box
}

// Works in code point indexes throughout and goes back to byte offsets only when filling in
// clusters. The glyphs come out left to right, whatever the text's direction.
ShapedLine DesktopTextSource::Shape(std::string_view utf8, bool bold) {
    ShapedLine line;
    std::vector<std::uint32_t> offsets;
    const std::u32string text = DecodeUtf8(utf8, &offsets);
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    if (n == 0) return line;

    // Embedding levels by the bidi algorithm; the paragraph's direction from its first strong letter.
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // If the algorithm fails, every character gets level 0 and the line is laid out as plain
    // left-to-right text.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    line.rtl = FRIBIDI_IS_RTL(direction);
    // Trailing spaces take the paragraph's level (rule L1).
    const FriBidiLevel paragraph = line.rtl ? 1 : 0;
    // Walks back from the end and stops at the first character that is not a space.
    for (size_t i = text.size(); i-- > 0 && FRIBIDI_IS_SPACE(types[i]);) levels[i] = paragraph;

    // Runs of one level and one font, in logical order.
    struct Run {
        // Both count code points, not bytes.
        size_t start, length;
        int face;
        FriBidiLevel level;
    };
    const std::vector<int>& chain = bold ? bold_ : regular_;
    std::vector<Run> runs;
    int previous = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const int face = FaceFor(text, i, previous, chain);
        // A change of either font or level ends a run, since HarfBuzz shapes a run with one font
        // in one direction.
        if (!runs.empty() && runs.back().face == face && runs.back().level == levels[i]) ++runs.back().length;
        else runs.push_back({i, 1, face, levels[i]});
        previous = face;
    }

    // Display order (rule L2): from the highest level down to the lowest odd one, reverse every
    // stretch of runs at that level or above.
    int highest = 0, lowestOdd = 1000;
    for (const Run& r : runs) {
        highest = std::max(highest, static_cast<int>(r.level));
        if (r.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
    }
    // Runs A B C D at levels 0 1 2 1: level 2 reverses C alone, level 1 reverses B C D, and the
    // result is A D C B. With no odd level lowestOdd stays at 1000 and nothing moves.
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].level >= level) ++end;
            std::reverse(runs.begin() + static_cast<ptrdiff_t>(i), runs.begin() + static_cast<ptrdiff_t>(end));
            i = end;
        }

    // The buffer is shared by all calls on this source, so two calls to Shape must not overlap.
    hb_buffer_t* buffer = library_->buffer;
    float pen = 0;
    for (const Run& run : runs) {
        const Face& face = *faces_[static_cast<size_t>(run.face)];
        // Clearing also forgets the last run's direction and script, which are set afresh below.
        hb_buffer_clear_contents(buffer);
        // The whole line as context, so that joining sees across a change of font.
        hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(text.data()), n,
                                 static_cast<unsigned>(run.start), static_cast<int>(run.length));
        const bool rtl = run.level % 2 == 1;
        hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        // Fills in only what is still unset, so the direction given above stands and the script
        // comes from the run's own text.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face.hb, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
        // Font units to ems: with 1000 units per em, an advance of 600 becomes 0.6.
        const float toEm = 1 / face.upem;
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph out;
            out.face = run.face;
            out.glyph = info[g].codepoint;
            // Offsets move only this glyph, as for a mark over its letter; the pen moves on by the
            // advance alone. HarfBuzz returns right-to-left runs already in visual order, so the
            // pen runs rightwards for them too.
            out.x = pen + pos[g].x_offset * toEm;
            out.y = pos[g].y_offset * toEm;
            out.advance = pos[g].x_advance * toEm;
            // A cluster is an index into the whole line, not into the run, so it can look up the
            // byte offset directly.
            out.cluster = offsets[std::min<size_t>(info[g].cluster, offsets.size() - 1)];
            out.rtl = rtl;
            pen += out.advance;
            line.glyphs.push_back(out);
        }
    }
    line.width = pen;
    return line;
}

// Taken from the main font alone, so line height doesn't change when a fallback draws some of the
// text. If the font has no extents, the defaults of LineMetrics stay.
LineMetrics DesktopTextSource::Metrics(bool bold) const {
    const Face& face = *faces_[static_cast<size_t>((bold ? bold_ : regular_).front())];
    LineMetrics m;
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(face.hb, &extents)) {
        m.ascent = extents.ascender / face.upem;
        m.descent = extents.descender / face.upem;
        m.lineGap = extents.line_gap / face.upem;
    }
    return m;
}

// An empty bitmap means there is nothing to draw, whether from bad arguments, a FreeType failure
// or a blank glyph such as a space. The glyph id must come from the same face, as ids have no
// meaning across fonts.
GlyphBitmap DesktopTextSource::Rasterize(int faceId, std::uint32_t glyph, float pixelsPerEm) {
    GlyphBitmap out;
    if (faceId < 0 || static_cast<size_t>(faceId) >= faces_.size() || pixelsPerEm <= 0) return out;
    Face& face = *faces_[static_cast<size_t>(faceId)];
    if (face.colourBitmaps) {
        // The picture comes at the font's one size (Noto's emoji: 109 pixels) and is scaled down.
        if (FT_Select_Size(face.ft, 0) != 0 || FT_Load_Glyph(face.ft, glyph, FT_LOAD_COLOR) != 0) return out;
        if (face.ft->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return out;
        const FT_Bitmap& bitmap = face.ft->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) return out;
        const float strike = face.ft->size->metrics.y_ppem > 0 ? face.ft->size->metrics.y_ppem : 109;
        // Never enlarges: with a strike of 109, a size of 27.25 gives 0.25, while 200 is held at 1
        // and the picture stays at its own size.
        const float scale = std::min(1.0f, pixelsPerEm / strike);
        return ScaleColour(bitmap, face.ft->glyph->bitmap_left, face.ft->glyph->bitmap_top, scale);
    }
    // FreeType wants 64ths of a point, and at 72 dpi a point is a pixel: 20 pixels are 1280. A
    // width of 0 means the same as the height.
    if (FT_Set_Char_Size(face.ft, 0, static_cast<FT_F26Dot6>(std::lround(pixelsPerEm * 64)), 72, 72) != 0) return out;
    // Unhinted, so the shapes keep HarfBuzz's unhinted advances.
    if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return out;
    const FT_Bitmap& bitmap = face.ft->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = face.ft->glyph->bitmap_left;
    out.top = -face.ft->glyph->bitmap_top;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    // Copied row by row because FreeType's rows may be padded: pitch is the distance between rows,
    // width the bytes in use.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch, out.width,
                    out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width);
    return out;
}

std::shared_ptr<TextSource> LoadDesktopText(std::string* error, std::string* warning,
                                            std::function<void(const std::string&)> onMissingFont) {
    auto chain = FindFonts(error);
    if (!chain) return nullptr;
    if (warning && !chain->missing.empty()) {
        std::string list;
        for (auto& m : chain->missing) list += (list.empty() ? "" : ", ") + m;
        *warning = "some fonts are missing (" + list +
                   "): names in those scripts show as boxes. Install Debian's fonts-noto-core, "
                   "fonts-wqy-microhei and fonts-noto-color-emoji";
    }
    std::unique_ptr<DesktopTextSource> source = DesktopTextSource::Create(*chain, error);
    // Set after Create, which shapes no text, so no missing character can go untold before this.
    if (source) source->onMissingFont = std::move(onMissingFont);
    return source;
}

}  // namespace sdl
