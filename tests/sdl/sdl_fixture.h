/*
 * Draws a scene into memory with the software renderer and reads the pixels back as colours. A
 * test changes the scene, calls Draw and then compares pixels with EXPECT_RGB. Draw starts the
 * scene if needed and stores a capture, and the pixel readers look only at that capture, so a
 * change shows up only after another Draw. The sprite helpers supply flat colours that are easy to
 * predict.
 */
#pragma once
// A scene drawn into an offscreen software renderer, for the desktop backend's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/engine.h"
#include "platform/sdl/desktop_text_source.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/session.h"

namespace sdltest {

// A sprite of `pixels` x `pixels` whose top half is `top` and bottom half `bottom` (RGBA bytes).
inline engine::SpritePtr TwoToneSprite(engine::Vec2 units, std::array<std::uint8_t, 4> top,
                                       std::array<std::uint8_t, 4> bottom, int pixels = 16) {
    // The maker captures by value because it can run after this function has returned.
    return std::make_shared<engine::Sprite>("two-tone", units, [=] {
        engine::Image img(pixels, pixels);
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x) {
                auto& c = y < pixels / 2 ? top : bottom;
                std::copy(c.begin(), c.end(), img.At(x, y));
            }
        return img;
    });
}

inline engine::SpritePtr WhiteSprite(engine::Vec2 units) {
    return TwoToneSprite(units, {255, 255, 255, 255}, {255, 255, 255, 255});
}

struct Rgb {
    int r, g, b;
    friend std::ostream& operator<<(std::ostream& os, Rgb c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// Equal within a few steps of 255 (blending rounds).
inline bool Close(Rgb a, Rgb b) {
    // Applies to each channel alone: 100 matches 103 but not 104.
    constexpr int kTolerance = 3;
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}
#define EXPECT_RGB(actual, expected) EXPECT_PRED2(sdltest::Close, actual, expected)

// The default screen is 108 x 192 pixels: one pixel per 10 canvas units, 19.2 pixels per world unit.
struct DrawFixture {
    explicit DrawFixture(engine::Vec2 screen = {108, 192}, sdl::SceneBuilder build = {}) {
        std::string error;
        target = sdl::OffscreenTarget::Create(static_cast<int>(screen.x), static_cast<int>(screen.y), &error);
        EXPECT_TRUE(target) << error;
        auto text = sdl::LoadDesktopText(&error);
        EXPECT_TRUE(text) << error;
        renderer = std::make_unique<sdl::Renderer>(target->renderer(), text);
        // Black background, which LitPixels relies on to tell drawn pixels from empty ones.
        renderer->clearColour = {0, 0, 0, 1};
        sdl::SessionConfig config;
        config.screenSize = screen;
        session = std::make_unique<sdl::GameSession>(config, std::move(build));
    }
    engine::Scene& scene() { return *session->scene; }
    // The returned image is the fixture's own and is overwritten by the next Draw.
    const engine::Image& Draw() {
        if (!scene().started()) scene().Start();
        renderer->Draw(scene());
        image = target->Capture();
        return image;
    }
    // Needs a Draw first and a point inside the image.
    Rgb At(int x, int y) const {
        const std::uint8_t* p = image.At(x, y);
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(engine::Vec3 w) const {
        engine::Vec2 p = session->scene->WorldToScreen(w);
        // Cuts off the fraction, so 73.2 reads pixel 73.
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Rgb AtCanvas(engine::Vec2 c) const {
        engine::Vec2 p = session->scene->CanvasToScreen(c);
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pixels in a rectangle of the image that are not the background.
    int LitPixels(int x0, int y0, int x1, int y1, int threshold = 40) const {
        // The end coordinates are exclusive, and the rectangle is clipped to the image. The
        // threshold is for the channel sum: (13, 13, 13) makes 39 and is not lit, (14, 14, 14)
        // makes 42 and is.
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
                const std::uint8_t* p = image.At(x, y);
                if (p[0] + p[1] + p[2] > threshold) ++n;
            }
        return n;
    }

    // Declared first so that it is destroyed last: the renderer draws through it.
    std::unique_ptr<sdl::OffscreenTarget> target;
    std::unique_ptr<sdl::Renderer> renderer;
    std::unique_ptr<sdl::GameSession> session;
    engine::Image image;
};

}  // namespace sdltest
