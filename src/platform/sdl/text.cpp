#include "platform/sdl/text.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/colour.h"

namespace sdl {

namespace {

// Glyphs are rasterized at sizes 7% apart, so a text is never scaled by more than ~3.5%.
constexpr float kBucketRatio = 1.07f;
constexpr float kMinPixels = 4, kMaxPixels = 320;
constexpr int kPadding = 1;  // transparent border around every glyph: no bleeding when filtered

int BucketOf(float pixelsPerEm) {
    float px = std::clamp(pixelsPerEm, kMinPixels, kMaxPixels);
    return static_cast<int>(std::lround(std::log(px) / std::log(kBucketRatio)));
}

float BucketPixels(int bucket) { return std::pow(kBucketRatio, static_cast<float>(bucket)); }

// 8 em square: room for about a hundred glyphs of the size, more than any one text of the game
// needs (a 2048-pixel atlas alone was 16 MB of the software renderer's memory).
int AtlasSide(float pixelsPerEm) {
    int side = 256;
    while (side < 2048 && side < pixelsPerEm * 8) side *= 2;
    return side;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontSet fonts) : renderer_(renderer), fonts_(std::move(fonts)) {}

TextRenderer::~TextRenderer() {
    for (auto& [key, atlas] : atlases_)
        if (atlas->texture) SDL_DestroyTexture(atlas->texture);
}

TextRenderer::Layout TextRenderer::LayOut(std::string_view utf8, engine::Vec2 rect, const TextStyle& style) const {
    const Font& font = fonts_.Pick(style.bold);
    std::vector<std::vector<int>> lines(1);
    for (char32_t cp : DecodeUtf8(utf8)) {
        if (cp == U'\n') lines.emplace_back();
        else if (cp != U'\r') lines.back().push_back(font.GlyphIndex(cp));
    }
    std::vector<float> widths;  // em
    float widest = 0;
    for (auto& line : lines) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            w += font.Advance(line[i]);
            if (i + 1 < line.size()) w += font.Kerning(line[i], line[i + 1]);
        }
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    float lineHeight = font.lineHeight();
    float blockHeight = lines.size() * lineHeight - (font.lineHeight() - (font.ascent() - font.descent()));

    Layout out;
    out.size = std::max(0.0f, style.fontSize);
    if (rect.x > 0 && widest * out.size > rect.x) out.size = rect.x / widest;
    if (rect.y > 0 && blockHeight * out.size > rect.y) out.size = std::min(out.size, rect.y / blockHeight);

    float s = out.size;
    float top = blockHeight * s / 2;
    for (size_t li = 0; li < lines.size(); ++li) {
        float width = widths[li] * s;
        float boxWidth = rect.x > 0 ? rect.x : width;
        float x = style.align == engine::TextView::Align::Left    ? -boxWidth / 2
                  : style.align == engine::TextView::Align::Right ? boxWidth / 2 - width
                                                                  : -width / 2;
        float baseline = top - font.ascent() * s - static_cast<float>(li) * lineHeight * s;
        auto& line = lines[li];
        for (size_t i = 0; i < line.size(); ++i) {
            out.glyphs.push_back({line[i], x, baseline});
            x += font.Advance(line[i]) * s;
            if (i + 1 < line.size()) x += font.Kerning(line[i], line[i + 1]) * s;
        }
        if (li + 1 == lines.size()) {
            out.caret = {{x, baseline + font.descent() * s}, {x, baseline + font.ascent() * s}};
        }
    }
    return out;
}

float TextRenderer::FittedSize(std::string_view utf8, engine::Vec2 rect, const TextStyle& style) const {
    return LayOut(utf8, rect, style).size;
}

Caret TextRenderer::CaretAfter(std::string_view utf8, engine::Vec2 rect, const TextStyle& style) const {
    return LayOut(utf8, rect, style).caret;
}

TextRenderer::Atlas& TextRenderer::AtlasFor(const Font& font, float pixelsPerEm) {
    int bucket = BucketOf(pixelsPerEm);
    auto& slot = atlases_[{&font, bucket}];
    if (!slot) {
        slot = std::make_unique<Atlas>();
        slot->pixelsPerEm = BucketPixels(bucket);
        slot->side = AtlasSide(slot->pixelsPerEm);
        slot->texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, slot->side, slot->side);
        if (slot->texture) {
            // Cleared a band of rows at a time: a whole 2048-pixel atlas at once would need 16 MB more.
            constexpr int kBandRows = 64;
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

void TextRenderer::Reset(Atlas& atlas) {
    atlas.slots.clear();
    atlas.cursorX = atlas.cursorY = atlas.rowHeight = 0;
}

bool TextRenderer::Ensure(Atlas& atlas, const Font& font, int glyph) {
    if (atlas.slots.count(glyph)) return true;
    Font::Bitmap bitmap = font.Rasterize(glyph, atlas.pixelsPerEm);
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
    if (atlas.cursorY + h > atlas.side) {
        Reset(atlas);
        kept = false;
    }
    std::vector<Uint8> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            Uint8* p = &rgba[(static_cast<size_t>(y + kPadding) * w + x + kPadding) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x];
        }
    SDL_Rect padded{atlas.cursorX, atlas.cursorY, w, h};
    if (atlas.texture) SDL_UpdateTexture(atlas.texture, &padded, rgba.data(), w * 4);
    slot.rect = {padded.x + kPadding, padded.y + kPadding, bitmap.width, bitmap.height};
    slot.empty = false;
    atlas.slots[glyph] = slot;
    atlas.cursorX += w;
    atlas.rowHeight = std::max(atlas.rowHeight, h);
    return kept;
}

void TextRenderer::Draw(std::string_view utf8, engine::Vec2 rect, const TextStyle& style, const LocalToScreen& toScreen,
                        float pixelsPerUnit) {
    Layout layout = LayOut(utf8, rect, style);
    if (layout.glyphs.empty() || layout.size <= 0 || style.color.a <= 0) return;
    const Font& font = fonts_.Pick(style.bold);
    Atlas& atlas = AtlasFor(font, layout.size * pixelsPerUnit);
    if (!atlas.texture) return;
    // Two passes at most: if the atlas fills up part way, it is emptied and every glyph placed again.
    for (int pass = 0; pass < 2; ++pass) {
        bool complete = true;
        for (auto& g : layout.glyphs)
            if (!Ensure(atlas, font, g.glyph)) complete = false;
        if (complete) break;
    }

    SDL_Color colour = ToSdlColour(style.color);
    float unitsPerPixel = layout.size / atlas.pixelsPerEm;
    float invSide = 1.0f / static_cast<float>(atlas.side);
    vertices_.clear();
    indices_.clear();
    for (auto& g : layout.glyphs) {
        auto it = atlas.slots.find(g.glyph);
        if (it == atlas.slots.end() || it->second.empty) continue;
        const Slot& s = it->second;
        float x0 = g.penX + s.left * unitsPerPixel, x1 = x0 + s.rect.w * unitsPerPixel;
        float y0 = g.baseline - s.top * unitsPerPixel, y1 = y0 - s.rect.h * unitsPerPixel;
        float u0 = s.rect.x * invSide, u1 = (s.rect.x + s.rect.w) * invSide;
        float v0 = s.rect.y * invSide, v1 = (s.rect.y + s.rect.h) * invSide;
        int base = static_cast<int>(vertices_.size());
        auto add = [&](float x, float y, float u, float v) {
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

}  // namespace sdl
