/*
 * Turns UTF-8 strings into textured quads. LayOut is the shared core: it splits, wraps, shapes,
 * shrinks and places the text in local units, and drawing, the caret, the fitted size and the
 * shown text all start from its result. Draw then picks an atlas per font face at the nearest size
 * bucket, has the glyphs it needs rasterized into it and sends one batch of triangles per face.
 * Shaped lines are measured in em, so one cached line serves every font size.
 */
#include "platform/sdl/text.h"

#include <algorithm>
#include <cmath>

#include "engine/unicode_text.h"

#include "platform/sdl/colour.h"

namespace sdl {

namespace {

// Glyphs are rasterized at sizes 7% apart, so a text is never scaled by more than ~3.5%.
constexpr float kBucketRatio = 1.07f;
constexpr float kMinPixels = 4, kMaxPixels = 320;
constexpr int kPadding = 1;  // transparent border around every glyph: no bleeding when filtered

// Steps are equal in the logarithm: 48 pixels gives 57.2, so bucket 57, whose glyphs are made at
// about 47.3 pixels. The clamp limits the buckets to 20 to 85; sizes beyond it are scaled from the
// nearest end.
int BucketOf(float pixelsPerEm) {
    float px = std::clamp(pixelsPerEm, kMinPixels, kMaxPixels);
    return static_cast<int>(std::lround(std::log(px) / std::log(kBucketRatio)));
}

float BucketPixels(int bucket) { return std::pow(kBucketRatio, static_cast<float>(bucket)); }

constexpr size_t kShapedCacheLimit = 2048;  // distinct lines kept shaped
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

// 8 em square: room for about a hundred glyphs of the size, more than any one text of the game
// needs (a 2048-pixel atlas alone was 16 MB of the software renderer's memory).
int AtlasSide(float pixelsPerEm) {
    // At 47.3 pixels per em the wish is 378, so the side becomes 512. Above 128 pixels per em the
    // cap of 2048 is reached.
    int side = 256;
    while (side < 2048 && side < pixelsPerEm * 8) side *= 2;
    return side;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::shared_ptr<TextSource> source)
    : renderer_(renderer), source_(std::move(source)) {}

// The atlases own their textures. This has to run before the renderer is destroyed, because SDL
// frees a renderer's textures together with it.
TextRenderer::~TextRenderer() {
    for (auto& [key, atlas] : atlases_)
        if (atlas->texture) SDL_DestroyTexture(atlas->texture);
}

// The reference points into the cache. Insertions do not move the entries, but the clear at the
// limit frees them all, so do not hold a result across another call.
const ShapedLine& TextRenderer::Shaped(std::string_view line, bool bold) {
    std::string key;
    key.reserve(line.size() + 1);
    key.push_back(bold ? 'b' : 'r');
    key.append(line);
    auto it = shapedCache_.find(key);
    if (it != shapedCache_.end()) return it->second;
    if (shapedCache_.size() >= kShapedCacheLimit) shapedCache_.clear();
    return shapedCache_.emplace(std::move(key), source_->Shape(line, bold)).first->second;
}

std::string TextRenderer::CutToFit(std::string_view line, bool bold, float maxWidth) {
    // The same name is cut the same way every frame: remember it.
    std::string key = std::to_string(std::lround(maxWidth * 1000));
    // The letter also ends the digits of the width, so a line starting with a digit cannot run
    // into them: width 5.25 and the bold line "7up" give "5250b7up". Widths that round to the same
    // thousandth of an em share one cut.
    key.push_back(bold ? 'b' : 'r');
    key.append(line);
    if (auto it = cutCache_.find(key); it != cutCache_.end()) return it->second;
    if (cutCache_.size() >= kShapedCacheLimit) cutCache_.clear();
    return cutCache_[key] = CutWithoutCache(line, bold, maxWidth);
}

std::string TextRenderer::CutWithoutCache(std::string_view line, bool bold, float maxWidth) {
    // Character boundaries, so that no accent, conjunct or emoji sequence is cut in two.
    std::vector<size_t> cuts{0};
    while (cuts.back() < line.size()) cuts.push_back(engine::NextCharacterBoundary(line, cuts.back()));
    // Start number k with its trailing spaces dropped, so that the ellipsis follows a word
    // directly.
    auto candidate = [&](size_t k) {
        std::string_view start = line.substr(0, cuts[k]);
        while (!start.empty() && start.back() == ' ') start.remove_suffix(1);
        return std::string(start) + std::string(kEllipsis);
    };
    // The longest start that fits with the ellipsis after it (wider starts never fit better).
    size_t lo = 0, hi = cuts.size() - 1;
    // lo is the longest start known to fit (or 0), hi the longest not yet ruled out. The midpoint
    // rounds up: with lo = 0 and hi = 1 it tries 1, while rounding down would try 0 again and
    // never end.
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        // Asks the source directly, which keeps these trial strings out of the shaped cache.
        if (source_->Shape(candidate(mid), bold).width <= maxWidth) lo = mid;
        else hi = mid - 1;
    }
    // If lo stayed 0, the result is the ellipsis alone, even where that is wider than maxWidth.
    return candidate(lo);
}

// The rectangle is centred on (0, 0) with y up. Everything is measured in em first and multiplied
// by the fitted size afterwards, so shrinking needs no new shaping; only a line that is cut is
// shaped again. `boxes` gets one entry per line, counted after wrapping.
TextRenderer::Layout TextRenderer::LayOut(std::string_view utf8, engine::Vec2 rect, const TextStyle& style,
                                          std::vector<LineBox>* boxes) {
    // Starting with one line gives even an empty text a line, and so a place for the caret.
    std::vector<std::string> lines(1);
    for (char ch : utf8) {
        if (ch == '\n') lines.emplace_back();
        else if (ch != '\r') lines.back().push_back(ch);
    }
    if (style.wrapAt > 0) {
        std::vector<std::string> wrapped;
        for (const std::string& line : lines) {
            const std::string broken = engine::WrapWords(line, style.wrapAt);
            size_t from = 0;
            for (size_t at; (at = broken.find('\n', from)) != std::string::npos; from = at + 1) wrapped.push_back(broken.substr(from, at - from));
            wrapped.push_back(broken.substr(from));
        }
        lines = std::move(wrapped);
    }
    float widest = 0;
    for (auto& line : lines) widest = std::max(widest, Shaped(line, style.bold).width);
    const LineMetrics metrics = source_->Metrics(style.bold);
    const float lineHeight = metrics.lineHeight();
    // No gap is counted below the last line: with ascent 0.9, descent -0.25 and gap 0.1, two lines
    // take 2 x 1.25 - 0.1 = 2.4 em.
    const float blockHeight = lines.size() * lineHeight - metrics.lineGap;

    Layout out;
    out.size = std::max(0.0f, style.fontSize);
    if (rect.x > 0 && widest * out.size > rect.x) {
        out.size = rect.x / widest;
        if (style.ellipsis && out.size < style.fontSize * kEllipsisMinScale) {
            // A readable size, and the lines that are still too long cut short.
            out.size = style.fontSize * kEllipsisMinScale;
            for (auto& line : lines)
                if (Shaped(line, style.bold).width * out.size > rect.x)
                    line = CutToFit(line, style.bold, rect.x / out.size);
        }
    }
    // The height is fitted last and knows no smallest size, so it can take a text with `ellipsis`
    // below its readable size. Lines already cut stay as they are.
    if (rect.y > 0 && blockHeight * out.size > rect.y) out.size = std::min(out.size, rect.y / blockHeight);

    const float s = out.size;
    const float top = blockHeight * s / 2;
    for (size_t li = 0; li < lines.size(); ++li) {
        const ShapedLine& shaped = Shaped(lines[li], style.bold);
        const float width = shaped.width * s;
        // Without a width limit the box is the line itself, and all three alignments then centre
        // it.
        const float boxWidth = rect.x > 0 ? rect.x : width;
        const float x = style.align == engine::TextView::Align::Left    ? -boxWidth / 2
                        : style.align == engine::TextView::Align::Right ? boxWidth / 2 - width
                                                                        : -width / 2;
        // One line at size 40 with ascent 0.9 and descent -0.25 is 46 high: top is 23, the
        // baseline -13 and the lower edge -23.
        const float baseline = top - metrics.ascent * s - static_cast<float>(li) * lineHeight * s;
        for (const ShapedGlyph& g : shaped.glyphs) out.glyphs.push_back({g.face, g.glyph, x + g.x * s, baseline + g.y * s});
        if (boxes) boxes->push_back({x, baseline});
        // Breaks added by wrapping and any ellipsis are part of the shown text; carriage returns
        // are not.
        out.shown += (li ? "\n" : "") + lines[li];
    }
    return out;
}

float TextRenderer::FittedSize(std::string_view utf8, engine::Vec2 rect, const TextStyle& style) {
    return LayOut(utf8, rect, style).size;
}

std::string TextRenderer::ShownText(std::string_view utf8, engine::Vec2 rect, const TextStyle& style) {
    return LayOut(utf8, rect, style).shown;
}

Caret TextRenderer::CaretAt(std::string_view utf8, size_t at, engine::Vec2 rect, const TextStyle& style) {
    std::vector<LineBox> boxes;
    Layout layout = LayOut(utf8, rect, style, &boxes);
    // The line the caret is in, and the caret's offset in that line.
    size_t lineIndex = 0, lineStart = 0;
    for (size_t i = 0; i < utf8.size() && i < at; ++i)
        if (utf8[i] == '\n') {
            ++lineIndex;
            lineStart = i + 1;
        }
    size_t lineEnd = utf8.find('\n', lineStart);
    std::string_view line = utf8.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const ShapedLine& shaped = Shaped(line, style.bold);
    const float s = layout.size;
    // lineStart never exceeds `at`, so the subtraction cannot wrap round. The minimum brings a
    // position past the text, or behind a dropped '\r', back to the line's end.
    const size_t offset = std::min(at - lineStart, line.size());

    // Before a character: its leading edge (left in left-to-right runs, right in right-to-left
    // ones). At the end: the trailing edge of the last character in reading order.
    float x = shaped.rtl ? shaped.width : 0;
    bool found = false;
    std::uint32_t last = 0;
    // Glyphs come in visual order, so the last character in reading order is the one with the
    // largest byte offset, not the last glyph.
    for (const ShapedGlyph& g : shaped.glyphs) last = std::max(last, g.cluster);
    const bool atEnd = offset >= line.size();
    const std::uint32_t want = atEnd ? last : static_cast<std::uint32_t>(offset);
    for (const ShapedGlyph& g : shaped.glyphs) {
        if (g.cluster != want) continue;
        // Before a character this is the left edge in a left-to-right run and the right edge in a
        // right-to-left one; at the end the two swap.
        const bool leftEdge = g.rtl == atEnd;  // the edge the caret stands on
        const float edge = leftEdge ? g.x : g.x + g.advance;
        // A character may be drawn by several glyphs of one cluster, such as a letter and its
        // accent; the caret takes the outermost edge among them.
        x = !found ? edge : leftEdge ? std::min(x, edge) : std::max(x, edge);
        found = true;
    }
    if (shaped.glyphs.empty()) x = 0;
    const LineMetrics metrics = source_->Metrics(style.bold);
    const LineBox box = lineIndex < boxes.size() ? boxes[lineIndex] : LineBox{0, 0};
    const float cx = box.left + x * s;
    return {{cx, box.baseline + metrics.descent * s}, {cx, box.baseline + metrics.ascent * s}};
}

// A texture that could not be created is remembered as null, and Draw then skips that face at this
// size. The atlases are held by pointer, so the reference stays good when others are added.
TextRenderer::Atlas& TextRenderer::AtlasFor(int face, float pixelsPerEm) {
    int bucket = BucketOf(pixelsPerEm);
    auto& slot = atlases_[{face, bucket}];
    if (!slot) {
        slot = std::make_unique<Atlas>();
        slot->pixelsPerEm = BucketPixels(bucket);
        slot->side = AtlasSide(slot->pixelsPerEm);
        slot->texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, slot->side, slot->side);
        if (slot->texture) {
            // Cleared a band of rows at a time: a whole 2048-pixel atlas at once would need 16 MB more.
            constexpr int kBandRows = 64;
            // SDL does not promise that a new texture starts out transparent. At a side of 2048
            // the band takes 2048 x 64 x 4 bytes, 512 KB.
            std::vector<Uint8> clear(static_cast<size_t>(slot->side) * kBandRows * 4, 0);
            for (int y = 0; y < slot->side; y += kBandRows) {
                SDL_Rect band{0, y, slot->side, std::min(kBandRows, slot->side - y)};
                SDL_UpdateTexture(slot->texture, &band, clear.data(), slot->side * 4);
            }
            SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(slot->texture, SDL_ScaleModeLinear);
        }
    }
    return *slot;
}

// The old pixels stay in the texture. That does no harm, because each new glyph is uploaded
// together with its own transparent border.
void TextRenderer::Reset(Atlas& atlas) {
    atlas.slots.clear();
    atlas.cursorX = atlas.cursorY = atlas.rowHeight = 0;
}

// Packs glyphs left to right in rows as high as their tallest glyph. A glyph with nothing to draw
// gets a slot too, marked empty, so it is not rasterized again.
bool TextRenderer::Ensure(Atlas& atlas, int face, std::uint32_t glyph) {
    if (atlas.slots.count(glyph)) return true;
    GlyphBitmap bitmap = source_->Rasterize(face, glyph, atlas.pixelsPerEm);
    Slot slot;
    slot.left = bitmap.left;
    slot.top = bitmap.top;
    if (bitmap.width == 0) {  // a space
        atlas.slots[glyph] = slot;
        return true;
    }
    int w = bitmap.width + 2 * kPadding, h = bitmap.height + 2 * kPadding;
    if (w > atlas.side || h > atlas.side) {  // cannot ever fit: drawn as nothing
        atlas.slots[glyph] = slot;
        return true;
    }
    bool kept = true;
    if (atlas.cursorX + w > atlas.side) {
        atlas.cursorX = 0;
        atlas.cursorY += atlas.rowHeight;
        atlas.rowHeight = 0;
    }
    // After the reset the glyph goes to the top left corner, where it fits because its size was
    // checked above.
    if (atlas.cursorY + h > atlas.side) {
        Reset(atlas);
        kept = false;
    }
    std::vector<Uint8> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            Uint8* p = &rgba[(static_cast<size_t>(y + kPadding) * w + x + kPadding) * 4];
            const size_t from = static_cast<size_t>(y) * bitmap.width + x;
            if (bitmap.colour) {
                std::copy_n(&bitmap.pixels[from * 4], 4, p);
            } else {
                // White with the coverage as alpha: the vertex colour multiplies it, so one atlas
                // serves text of every colour.
                p[0] = p[1] = p[2] = 255;
                p[3] = bitmap.pixels[from];
            }
        }
    SDL_Rect padded{atlas.cursorX, atlas.cursorY, w, h};
    if (atlas.texture) SDL_UpdateTexture(atlas.texture, &padded, rgba.data(), w * 4);
    slot.rect = {padded.x + kPadding, padded.y + kPadding, bitmap.width, bitmap.height};
    slot.empty = false;
    slot.colour = bitmap.colour;
    atlas.slots[glyph] = slot;
    atlas.cursorX += w;
    atlas.rowHeight = std::max(atlas.rowHeight, h);
    return kept;
}

void TextRenderer::Draw(std::string_view utf8, engine::Vec2 rect, const TextStyle& style, const LocalToScreen& toScreen,
                        float pixelsPerUnit) {
    Layout layout = LayOut(utf8, rect, style);
    if (layout.glyphs.empty() || layout.size <= 0 || style.color.a <= 0) return;
    // One batch per font face (each has its atlases), in the order the faces first appear.
    std::vector<int> faces;
    for (auto& g : layout.glyphs)
        if (std::find(faces.begin(), faces.end(), g.face) == faces.end()) faces.push_back(g.face);
    const SDL_Color tint = ToSdlColour(style.color);
    const SDL_Color white{255, 255, 255, tint.a};  // colour emoji keep their own colours
    for (int face : faces) {
        Atlas& atlas = AtlasFor(face, layout.size * pixelsPerUnit);
        if (!atlas.texture) continue;
        // Two passes at most: if the atlas fills up part way, it is emptied and every glyph placed again.
        for (int pass = 0; pass < 2; ++pass) {
            bool complete = true;
            // Goes on after a reset so that the later glyphs are in the atlas before the second
            // pass puts back the lost ones.
            for (auto& g : layout.glyphs)
                if (g.face == face && !Ensure(atlas, face, g.glyph)) complete = false;
            if (complete) break;
        }
        // Cancels the difference between the bucket's size and the wanted one: size 40 from a
        // 47.3-pixel atlas gives 0.846, so a glyph 20 pixels wide covers 16.9 units.
        const float unitsPerPixel = layout.size / atlas.pixelsPerEm;
        const float invSide = 1.0f / static_cast<float>(atlas.side);
        vertices_.clear();
        indices_.clear();
        for (auto& g : layout.glyphs) {
            if (g.face != face) continue;
            auto it = atlas.slots.find(g.glyph);
            if (it == atlas.slots.end() || it->second.empty) continue;
            const Slot& slot = it->second;
            const SDL_Color colour = slot.colour ? white : tint;
            float x0 = g.x + slot.left * unitsPerPixel, x1 = x0 + slot.rect.w * unitsPerPixel;
            // `top` counts downwards and local y upwards: a glyph reaching 30 pixels above the
            // baseline has top -30, which puts y0 above the baseline.
            float y0 = g.baseline - slot.top * unitsPerPixel, y1 = y0 - slot.rect.h * unitsPerPixel;
            float u0 = slot.rect.x * invSide, u1 = (slot.rect.x + slot.rect.w) * invSide;
            float v0 = slot.rect.y * invSide, v1 = (slot.rect.y + slot.rect.h) * invSide;
            int base = static_cast<int>(vertices_.size());
            auto add = [&](float x, float y, float u, float v) {
                // Each corner is mapped by itself, so a rotated or skewed view works as well.
                engine::Vec2 p = toScreen({x, y});
                vertices_.push_back({{p.x, p.y}, colour, {u, v}});
            };
            add(x0, y0, u0, v0);
            add(x1, y0, u1, v0);
            add(x1, y1, u1, v1);
            add(x0, y1, u0, v1);
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
        }
        if (!vertices_.empty())
            SDL_RenderGeometry(renderer_, atlas.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                               indices_.data(), static_cast<int>(indices_.size()));
    }
}

}  // namespace sdl
