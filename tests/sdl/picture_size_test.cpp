// Pictures that can be made at any scale are made only at the size they are drawn, and a frame's
// new pictures are made together before it is drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "art/pictures.h"
#include "scene/scene_roots.h"
#include "platform/sdl/texture_cache.h"
#include "sdl_fixture.h"

namespace {

// A scalable sprite of `full` x `full` pixels in one colour that counts what it was asked for.
struct CountingPicture {
    std::atomic<int> fullMade{0}, smallerMade{0};
    int lastWidth = 0;
    engine::SpritePtr sprite;
    CountingPicture(engine::Vec2 units, int full) {
        sprite = std::make_shared<engine::Sprite>("counting", units, full, full, [this, full](float scale) {
            (scale >= 1 ? fullMade : smallerMade)++;
            int px = std::max(1, static_cast<int>(full * scale));
            lastWidth = px;
            engine::Image img(px, px);
            for (size_t i = 0; i < img.rgba.size(); i += 4) {
                img.rgba[i] = 255;
                img.rgba[i + 3] = 255;
            }
            return img;
        });
    }
};

TEST(PictureSize, AScalablePictureIsMadeOnlyAtTheSizeItIsDrawn) {
    sdltest::DrawFixture f;  // 108 x 192 pixels, 19.2 pixels per world unit
    auto roots = scene::MakeSceneRoots(f.scene());
    CountingPicture picture({2, 2}, 256);  // drawn about 38 pixels across: level 2 (64 pixels)
    auto& o = roots.world->AddChild("Picture");
    o.AddComponent<engine::SpriteView>().sprite = picture.sprite;
    f.Draw();
    EXPECT_EQ(picture.fullMade, 0);
    EXPECT_EQ(picture.smallerMade, 1);
    EXPECT_EQ(picture.lastWidth, 64);
    EXPECT_FALSE(picture.sprite->MadeAtLevel(2));  // its pixels are in the texture only
    EXPECT_RGB(f.AtWorld({0, 0, 0}), (sdltest::Rgb{255, 0, 0}));
    f.Draw();  // kept: not made again
    EXPECT_EQ(picture.smallerMade, 1);
    o.localScale = engine::Vec3::Uniform(2);  // drawn twice as large (77 pixels): level 1, made then
    f.Draw();
    EXPECT_EQ(picture.smallerMade, 2);
    EXPECT_EQ(picture.lastWidth, 256 / 2);
}

TEST(PictureSize, NewPicturesOfAFrameAreMadeBeforeItIsDrawn) {
    sdltest::DrawFixture f;
    auto roots = scene::MakeSceneRoots(f.scene());
    std::vector<std::unique_ptr<CountingPicture>> pictures;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(std::make_unique<CountingPicture>(engine::Vec2{1, 1}, 64));
        auto& o = roots.world->AddChild("P" + std::to_string(i));
        o.localPosition = {-2.0f + 0.8f * i, 0, 0};
        o.AddComponent<engine::SpriteView>().sprite = pictures.back()->sprite;
    }
    f.Draw();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pictures[i]->fullMade + pictures[i]->smallerMade, 1) << i;
        EXPECT_RGB(f.AtWorld({-2.0f + 0.8f * i, 0, 0}), (sdltest::Rgb{255, 0, 0})) << i;  // drawn in the same frame
    }
}

TEST(PictureSize, CataloguePicturesAtASmallerLevelMatchTheFullOne) {
    // The board and a panel made at half size look like the full picture halved.
    for (auto sprite : {art::BoardPicture(0, 128), art::Panel({120, 80}, engine::Color{0.2f, 0.5f, 0.9f, 1}, 12)}) {
        ASSERT_TRUE(sprite && sprite->scalable());
        const engine::Image& full = sprite->pixels();
        EXPECT_EQ(full.width, sprite->fullWidth());
        EXPECT_EQ(full.height, sprite->fullHeight());
        const engine::Image& half = sprite->PixelsAtLevel(1);
        ASSERT_EQ(half.width, full.width / 2);
        ASSERT_EQ(half.height, full.height / 2);
        auto halved = sdl::TextureCache::Halve(full);
        long difference = 0;
        for (size_t i = 0; i < half.rgba.size(); ++i) difference += std::abs(half.rgba[i] - halved.rgba[i]);
        EXPECT_LT(static_cast<double>(difference) / static_cast<double>(half.rgba.size()), 6.0) << sprite->name();
        EXPECT_EQ(&sprite->PixelsAtLevel(1), &half);  // kept
    }
}

}  // namespace
