// The challenge side of the visual effects: the play area fitted to the screen's proportions, and
// the star pop of the won-level panel.
#include <gtest/gtest.h>

#include "challenge_fixture.h"
#include "shell/shake_behavior.h"
#include "shell/star_anim.h"

namespace {

class ChallengeEffects : public ChallengeFixture {};

TEST_F(ChallengeEffects, ThePlayAreaFitsTheScreensProportions) {
    struct Case {
        engine::Vec2 screen;
        float playArea, background;
    } cases[] = {
        {{480, 854}, 1, 1},                                 // the reference shape
        {{960, 1708}, 1, 1},                                // the same shape, larger
        {{768, 1024}, 1, 0.75f / ShakeBehavior::kReferenceAspect},  // wider: only the background grows
        {{540, 1170}, (540.0f / 1170) / ShakeBehavior::kReferenceAspect, (540.0f / 1170) / ShakeBehavior::kReferenceAspect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.x);
        device.screenSize = c.screen;
        StartApp();
        EXPECT_NEAR(Obj("World/GamePlay").localScale.x, c.playArea, 1e-4);
        EXPECT_NEAR(Obj("World/GamePlay").localScale.y, c.playArea, 1e-4);
        const engine::Vec3 background = Obj("World/ChallengeBackground").localScale;
        EXPECT_NEAR(background.x, c.background, 1e-4);
        EXPECT_FLOAT_EQ(background.y, 1);
        EXPECT_NEAR(background.z, c.background, 1e-4);
    }
    // A window that changes shape is fitted again from the scene's own scales.
    device.screenSize = {480, 854};
    scene->NotifyScreenSizeChanged();
    EXPECT_NEAR(Obj("World/GamePlay").localScale.x, 1, 1e-4);
    EXPECT_NEAR(Obj("World/ChallengeBackground").localScale.x, 1, 1e-4);
}

TEST_F(ChallengeEffects, AStarPopEndsUprightAtFullSizeAndOpaque) {
    StartApp();
    engine::GameObject& star = Obj(std::string(kGameUi) + "/WinPanel/BG/Star2");
    Obj(std::string(kGameUi) + "/WinPanel").SetActive(true);
    Obj(kGameUi).SetActive(true);
    engine::GameObject& image = *star.Child(0);
    star.GetComponent<Star_Anim>()->Star_Animation();
    EXPECT_TRUE(image.activeSelf());
    Advance(0.1);
    EXPECT_LT(image.GetComponent<engine::ImageView>()->color.a, 1) << "fading in";
    Advance(0.7);
    EXPECT_FLOAT_EQ(image.localScale.x, 1);
    EXPECT_FLOAT_EQ(image.localEulerAngles.z, 0);
    EXPECT_FLOAT_EQ(image.GetComponent<engine::ImageView>()->color.a, 1);
}

}  // namespace
