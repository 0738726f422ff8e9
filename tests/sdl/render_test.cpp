// The renderer: what shows at known points of a small scene drawn offscreen.
#include <gtest/gtest.h>

#include "scene/scene_roots.h"
#include "sdl_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using sdltest::DrawFixture;
using sdltest::Rgb;

// The background: what a pixel shows where nothing was drawn.
const Rgb kBlack{0, 0, 0};

// Adds a plain rectangle to the world, centred on `at` relative to its parent, with its size in
// world units. The sprite is white, so the tint alone decides the colour that the tests look for.
GameObject& WorldSprite(GameObject& parent, const std::string& name, Vec3 at, Vec2 size, Color colour,
                        const std::string& layer = "Default", int order = 0) {
    auto& o = parent.AddChild(name);
    o.localPosition = at;
    auto& sv = o.AddComponent<engine::SpriteView>();
    sv.sprite = sdltest::WhiteSprite(size);
    sv.color = colour;
    sv.sortingLayer = layer;
    sv.sortingOrder = order;
    return o;
}

// The canvas counterpart of WorldSprite: position and size are in canvas units, and the view gets
// a colour but no picture.
GameObject& UiBox(GameObject& parent, const std::string& name, Vec2 at, Vec2 size, Color colour) {
    auto& o = parent.AddChild(name);
    o.localPosition = {at.x, at.y, 0};
    o.AddComponent<engine::UiRect>(size);
    o.AddComponent<engine::ImageView>().color = colour;
    return o;
}

TEST(Render, WorldSpriteIsTintedUprightAndInPlace) {
    DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    auto& o = roots.world->AddChild("Two");
    o.localPosition = {1, 1, 0};
    auto& sv = o.AddComponent<engine::SpriteView>();
    // White above, blue below. Centred on (1, 1) and 2 units wide and high, the sprite spans 0 to
    // 2 both ways, so the probes at y 1.5 and 0.5 hit the middle of each half.
    sv.sprite = sdltest::TwoToneSprite({2, 2}, {255, 255, 255, 255}, {0, 0, 255, 255});
    sv.color = {1, 0.5f, 0, 1};
    f.Draw();
    // Tint multiplies: white * (1, .5, 0) above, blue * tint = black below; the picture's top is up.
    EXPECT_RGB(f.AtWorld({1, 1.5f, 0}), (Rgb{255, 128, 0}));
    EXPECT_RGB(f.AtWorld({1, 0.5f, 0}), kBlack);
    EXPECT_RGB(f.AtWorld({-1, 1.5f, 0}), kBlack);  // left of it: background
    EXPECT_RGB(f.AtWorld({2.5f, 1.5f, 0}), kBlack);
}

TEST(Render, ColourChannelsSaturateAndAlphaBlends) {
    DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    // Red 2.0 is cut to 1 and blue -1.0 to 0, giving 255, 128, 0; without the limit the values
    // could wrap around.
    WorldSprite(*roots.world, "Bright", {-1.5f, 0, 0}, {1, 1}, {2.0f, 0.5f, -1.0f, 1});
    UiBox(*roots.canvas, "White", {200, 500}, {300, 300}, {1, 1, 1, 1});
    // As a child at (0, 0) it shares its parent's centre, (200, 500). Half blue over white gives
    // 128, 128, 255 there, while x 310 lies inside the white box (50 to 350) but outside the blue
    // one (150 to 250).
    UiBox(*roots.canvas->Find("White"), "HalfBlue", {0, 0}, {100, 100}, {0, 0, 1, 0.5f});
    f.Draw();
    EXPECT_RGB(f.AtWorld({-1.5f, 0, 0}), (Rgb{255, 128, 0}));
    EXPECT_RGB(f.AtCanvas({200, 500}), (Rgb{128, 128, 255}));
    EXPECT_RGB(f.AtCanvas({310, 500}), (Rgb{255, 255, 255}));
}

TEST(Render, HiddenObjectsAndDisabledViewsAreNotDrawn) {
    DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    auto& hidden = WorldSprite(*roots.world, "Hidden", {-1.5f, 2, 0}, {1, 1}, {1, 0, 0, 1});
    auto& parent = roots.world->AddChild("HiddenParent");
    // This child stays active itself; it must vanish because its parent is hidden.
    WorldSprite(parent, "Child", {1.5f, 2, 0}, {1, 1}, {0, 1, 0, 1});
    auto& disabled = WorldSprite(*roots.world, "Disabled", {-1.5f, -2, 0}, {1, 1}, {0, 0, 1, 1});
    auto& panel = UiBox(*roots.canvas, "Panel", {250, -500}, {200, 200}, {1, 1, 0, 1});
    WorldSprite(*roots.world, "Shown", {0, 0, 0}, {1, 1}, {1, 1, 1, 1});
    // Started first, so the objects are hidden while the scene is live and not merely built that
    // way.
    f.scene().Start();
    hidden.SetActive(false);
    parent.SetActive(false);
    disabled.GetComponent<engine::SpriteView>()->SetEnabled(false);
    panel.SetActive(false);
    f.Draw();
    EXPECT_RGB(f.AtWorld({-1.5f, 2, 0}), kBlack);
    EXPECT_RGB(f.AtWorld({1.5f, 2, 0}), kBlack);
    EXPECT_RGB(f.AtWorld({-1.5f, -2, 0}), kBlack);
    EXPECT_RGB(f.AtCanvas({250, -500}), kBlack);
    EXPECT_RGB(f.AtWorld({0, 0, 0}), (Rgb{255, 255, 255}));
    // Showing the panel again must bring it back in the next frame without building anything anew.
    panel.SetActive(true);
    f.Draw();
    EXPECT_RGB(f.AtCanvas({250, -500}), (Rgb{255, 255, 0}));
}

TEST(Render, WorldOrderIsLayerThenOrderThenTree) {
    // Two sprites lie on the same spot, the first red and the second green, so the centre pixel
    // tells which is on top. The first is also the earlier one in the tree and would lose if layer
    // and order were equal.
    struct Case {
        const char* what;
        const char* firstLayer;
        int firstOrder;
        const char* secondLayer;
        int secondOrder;
        bool firstOnTop;
    };
    const Case cases[] = {
        {"a higher layer wins over tree order", "HighestLayer", 0, "TSL_9", 0, true},
        {"a lone token's layer is above a shared one", "TSL_1", 5, "TSL_9", 0, false},
        {"within a layer, the higher order wins", "Tokens", 3, "Tokens", 1, true},
        {"same layer and order: later in the tree", "Tokens", 2, "Tokens", 2, false},
        {"an unknown layer draws as Default, below Board", "NoSuchLayer", 9, "Board", 0, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case, or the sprites of earlier cases would still cover the spot.
        DrawFixture f;
        auto roots = scene::MakeSceneRoots(f.scene());
        WorldSprite(*roots.world, "First", {0, 0, 0}, {1, 1}, {1, 0, 0, 1}, c.firstLayer, c.firstOrder);
        WorldSprite(*roots.world, "Second", {0, 0, 0}, {1, 1}, {0, 1, 0, 1}, c.secondLayer, c.secondOrder);
        f.Draw();
        EXPECT_RGB(f.AtWorld({0, 0, 0}), (c.firstOnTop ? Rgb{255, 0, 0} : Rgb{0, 255, 0})) << c.what;
    }
}

TEST(Render, CanvasesDrawAboveTheWorldAndNegativeOrdersBehindIt) {
    DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    // This image has a tenth of a pixel per canvas unit and 19.2 pixels per world unit, so 3 world
    // units cover 576 canvas units, or 288 to each side. The probe at 120 therefore falls on the
    // sprite beyond the green box, and the one at 450 falls beside the sprite but on the blue
    // strip, which reaches 500.
    WorldSprite(*roots.world, "Top", {0, 0, 0}, {3, 3}, {1, 0, 0, 1}, "HighestLayer", 99);
    UiBox(*roots.canvas, "Over", {0, 0}, {100, 100}, {0, 1, 0, 1});
    // A canvas with a negative order lies behind the world, whatever its place among the roots.
    auto& low = f.scene().CreateRoot("LowCanvas");
    low.AddComponent<engine::Canvas>().sortingOrder = -1;
    UiBox(low, "Under", {0, 0}, {1000, 100}, {0, 0, 1, 1});
    f.Draw();
    EXPECT_RGB(f.AtCanvas({0, 0}), (Rgb{0, 255, 0}));
    EXPECT_RGB(f.AtCanvas({120, 0}), (Rgb{255, 0, 0}));  // the world covers the canvas behind it
    EXPECT_RGB(f.AtCanvas({450, 0}), (Rgb{0, 0, 255}));  // beside the world it shows
}

TEST(Render, RotationAndScaleComeFromTheTransform) {
    DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    auto& bar = UiBox(*roots.canvas, "Bar", {0, 0}, {600, 60}, {1, 1, 1, 1});
    // A quarter turn makes the 600 x 60 bar 60 wide and 600 high: y 250 is now inside it and x 250
    // outside.
    bar.localEulerAngles = {0, 0, 90};
    auto& square = UiBox(*roots.canvas, "Square", {0, -700}, {100, 100}, {1, 0, 0, 1});
    square.localScale = {2, 2, 1};
    f.Draw();
    EXPECT_RGB(f.AtCanvas({0, 250}), (Rgb{255, 255, 255}));  // the bar now stands upright
    EXPECT_RGB(f.AtCanvas({250, 0}), kBlack);
    // Scaling by 2 moves the edge from 50 to 100 units from the centre, so 90 is inside and 120
    // outside.
    EXPECT_RGB(f.AtCanvas({90, -700}), (Rgb{255, 0, 0}));  // 200 wide after scaling
    EXPECT_RGB(f.AtCanvas({120, -700}), kBlack);
}

TEST(Render, ScrollContentIsClippedToItsViewport) {
    DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    // The viewport reaches 200 units up and down from the centre. "Below" spans y -550 to -250, so
    // the probe at -300 would be red if the content were not clipped.
    auto& viewport = roots.canvas->AddChild("Viewport");
    viewport.AddComponent<engine::UiRect>(Vec2{400, 400});
    auto& content = viewport.AddChild("Content");
    content.AddComponent<engine::UiRect>(Vec2{400, 1200});
    content.AddComponent<engine::ScrollContent>();
    UiBox(content, "Inside", {0, 0}, {300, 300}, {0, 1, 0, 1});
    UiBox(content, "Below", {0, -400}, {300, 300}, {1, 0, 0, 1});
    f.Draw();
    EXPECT_RGB(f.AtCanvas({0, 0}), (Rgb{0, 255, 0}));
    EXPECT_RGB(f.AtCanvas({0, -300}), kBlack);  // part of "Below", outside the viewport
}

TEST(Render, ParticlesShowOnlyWhilePlaying) {
    DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    auto& fx = roots.world->AddChild("Burst");
    auto& p = fx.AddComponent<engine::ParticleEffect>();
    p.color = {1, 1, 0, 1};
    p.count = 12;
    p.speed = 2;
    p.size = 0.5f;
    // The steps below rely on this value: 0.3 seconds falls within the effect's life, and 0.3 +
    // 0.8 = 1.1 is past its end.
    p.lifetime = 1;
    f.Draw();
    EXPECT_EQ(f.LitPixels(0, 0, 108, 192), 0);  // not played yet
    p.Play();
    f.scene().Step(0.3);
    f.Draw();
    // A loose lower bound, since the exact number of pixels depends on where the particles fly.
    EXPECT_GT(f.LitPixels(0, 0, 108, 192), 20);
    f.scene().Step(0.8);  // past its lifetime
    f.Draw();
    EXPECT_EQ(f.LitPixels(0, 0, 108, 192), 0);
}

// Text: a 540 x 960 screen, half a pixel per canvas unit.
struct TextFixture : DrawFixture {
    // The roots are made in the body because the scene belongs to the base class, which is
    // complete by then.
    TextFixture() : DrawFixture({540, 960}) { roots = scene::MakeSceneRoots(scene()); }
    // Adds white text in a rect that is left at the centre of the canvas, so two labels in one
    // fixture would overlap.
    GameObject& Label(const std::string& text, Vec2 rectSize, engine::TextView::Align align, float fontSize = 80) {
        auto& o = roots.canvas->AddChild("Label");
        o.AddComponent<engine::UiRect>(rectSize);
        auto& t = o.AddComponent<engine::TextView>();
        t.text = text;
        t.align = align;
        t.fontSize = fontSize;
        t.color = {1, 1, 1, 1};
        return o;
    }
    scene::SceneRoots roots;
};

TEST(RenderText, AlignmentPlacesTheTextInsideItsRect) {
    // The rect spans x 70..470 of the 540-pixel image (800 canvas units wide, centred).
    struct Case {
        engine::TextView::Align align;
        int litFrom, litTo;  // where the text must be; nothing outside
    };
    // The 400-pixel rect is cut into three bands, and "MMM" at this size is narrow enough to fit
    // in any of them. Text with the wrong alignment would light a band that must stay dark.
    const Case cases[] = {
        {engine::TextView::Align::Left, 70, 200},
        {engine::TextView::Align::Center, 200, 340},
        {engine::TextView::Align::Right, 340, 470},
    };
    for (const Case& c : cases) {
        TextFixture f;
        f.Label("MMM", {800, 200}, c.align);
        f.Draw();
        // Rows 430 to 530 are the rect's own height: 200 units make 100 pixels around the middle
        // row, 480. The two checks below span the full height of the image instead, to catch stray
        // pixels anywhere.
        EXPECT_GT(f.LitPixels(c.litFrom, 430, c.litTo, 530), 200) << static_cast<int>(c.align);
        EXPECT_EQ(f.LitPixels(0, 0, c.litFrom, 960), 0) << static_cast<int>(c.align);
        EXPECT_EQ(f.LitPixels(c.litTo, 0, 540, 960), 0) << static_cast<int>(c.align);
    }
}

TEST(RenderText, LongTextShrinksToTheRectWidth) {
    TextFixture f;
    f.Label("A rather long caption that cannot fit", {400, 200}, engine::TextView::Align::Center, 120);
    f.Draw();
    // The rect spans x 170..370; the text fills most of it and stays inside.
    EXPECT_EQ(f.LitPixels(0, 0, 169, 960) + f.LitPixels(371, 0, 540, 960), 0);
    // Both ends of the rect must be reached, so a text shrunk much further than needed fails as
    // well.
    EXPECT_GT(f.LitPixels(170, 430, 200, 530), 0);
    EXPECT_GT(f.LitPixels(340, 430, 370, 530), 0);
    engine::Vec2 rect{400, 200};
    sdl::TextStyle style{120, {1, 1, 1, 1}, engine::TextView::Align::Center, false};
    // 37 characters have to share 400 units, about 11 each, so the asked size of 120 must drop
    // well below 40. The short "Ok" fits and keeps its full size.
    EXPECT_LT(f.renderer->text().FittedSize("A rather long caption that cannot fit", rect, style), 40.0f);
    EXPECT_FLOAT_EQ(f.renderer->text().FittedSize("Ok", rect, style), 120.0f);
}

TEST(RenderText, EntryShowsPlaceholderDimmedAndCaretWhenFocused) {
    TextFixture f;
    auto& field = f.roots.canvas->AddChild("Field");
    field.AddComponent<engine::UiRect>(Vec2{800, 160});
    auto& style = field.AddComponent<engine::TextView>();
    style.color = {1, 1, 1, 1};
    style.fontSize = 80;
    style.align = engine::TextView::Align::Left;
    style.text = "never drawn: the entry takes the view's style only";
    auto& entry = field.AddComponent<engine::TextEntry>();
    entry.placeholder = "Name";
    // Finds the strongest red value within the field's rect. The text is white on black, so one
    // channel is enough to measure its brightness.
    auto brightest = [&] {
        int best = 0;
        for (int y = 440; y < 520; ++y)
            for (int x = 70; x < 470; ++x) best = std::max(best, f.At(x, y).r);
        return best;
    };
    f.Draw();
    int placeholder = brightest();
    EXPECT_GT(placeholder, 60);
    // White at half alpha over black comes to about 128; the limits leave room for the soft edges
    // of letters.
    EXPECT_LT(placeholder, 180);  // half alpha
    // The short placeholder ends before x 300, whereas the long text would run on past it.
    EXPECT_EQ(f.LitPixels(300, 0, 540, 960), 0);  // the long TextView text is not drawn

    f.scene().Touch(f.scene().CanvasToScreen({0, 0}));  // focuses the field
    // The typed text goes to the focused field, so nothing below makes sense without the focus.
    ASSERT_TRUE(entry.focused);
    f.scene().TypeText("Bo");
    f.Draw();
    EXPECT_GT(brightest(), 240);
    // The caret: a bright vertical line just after the text, and nothing further right.
    int caretColumn = -1;
    // Searches from the right edge leftwards and stops at the first column with more than 20 of
    // its 80 pixels lit. If there is none, caretColumn stays -1 and the ASSERT ends the test.
    for (int x = 469; x >= 70 && caretColumn < 0; --x)
        if (f.LitPixels(x, 440, x + 1, 520) > 20) caretColumn = x;
    ASSERT_GT(caretColumn, 0);
    entry.focused = false;
    f.Draw();
    // The same column goes dark once the focus is gone, which proves that it was the caret and not
    // the stem of a letter.
    EXPECT_LT(f.LitPixels(caretColumn, 440, caretColumn + 1, 520), 20);
}

}  // namespace
