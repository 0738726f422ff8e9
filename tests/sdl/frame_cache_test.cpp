// The quiet window: how the frame loop tells still, ambient and moving scenes apart, and frames
// that draw only where endless motion is showing exactly what a whole frame would.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/fast_clock.h"
#include "platform/sdl/frame_cache.h"
#include "platform/sdl/script.h"
#include "scene/game_scene.h"
#include "sdl_fixture.h"

namespace {

using engine::GameObject;
using sdl::Motion;

TEST(FrameLoop, MotionTellsEndlessFromEnding) {
    const struct {
        const char* name;
        std::function<void(engine::Scene&, GameObject&)> set;
        Motion motion;
    } cases[] = {
        {"nothing", [](engine::Scene&, GameObject&) {}, Motion::Still},
        {"a looping clip", [](engine::Scene&, GameObject& o) {
             auto& a = o.AddComponent<engine::Animator>();
             a.AddClip({"bob", 0.8, true, [](GameObject&, float) {}});
             a.Play("bob");
         }, Motion::Ambient},
        {"a clip that ends", [](engine::Scene&, GameObject& o) {
             auto& a = o.AddComponent<engine::Animator>();
             a.AddClip({"once", 0.8, false, [](GameObject&, float) {}});
             a.Play("once");
         }, Motion::Moving},
        {"an endless tween", [](engine::Scene& s, GameObject& o) { s.tweens().RotateZ(o, 180, 1).SetLoopForever(); },
         Motion::Ambient},
        {"an endless tween in time held still (a paused match)", [](engine::Scene& s, GameObject& o) {
             o.AddComponent<engine::TimeHold>().Hold();
             s.tweens().RotateZ(o.AddChild("Arrow"), 180, 1).SetLoopForever();
         }, Motion::Still},
        {"an endless tween on a hidden object", [](engine::Scene& s, GameObject& o) {
             auto& arrow = o.AddChild("Arrow");
             s.tweens().RotateZ(arrow, 180, 1).SetLoopForever();
             arrow.SetActive(false);
         }, Motion::Still},
        {"an endless and an ending tween", [](engine::Scene& s, GameObject& o) {
             s.tweens().RotateZ(o, 180, 1).SetLoopForever();
             s.tweens().MoveLocal(o, {1, 0, 0}, 2);
         }, Motion::Moving},
        {"particles in flight", [](engine::Scene&, GameObject& o) { o.AddComponent<engine::ParticleEffect>().Play(); },
         Motion::Moving},
        {"something due within the frame", [](engine::Scene& s, GameObject& o) { s.Destroy(o, 0.01); }, Motion::Moving},
        {"something due later", [](engine::Scene& s, GameObject& o) { s.Destroy(o, 3); }, Motion::Still},
    };
    for (const auto& c : cases) {
        sdltest::DrawFixture f;
        auto& o = f.scene().CreateRoot("Thing");
        f.scene().Start();
        c.set(f.scene(), o);
        f.scene().Step(0);  // components added run their start step
        EXPECT_EQ(sdl::MotionOf(f.scene()), c.motion) << c.name;
    }
}

TEST(FrameLoop, AmbientFramesShowWhatAWholeFrameWould) {
    sdltest::DrawFixture game({540, 1170}, scene::BuildGameScene);
    engine::Scene& scene = game.scene();
    scene.Start();
    std::string why;
    auto tap = [&](const std::string& path) {
        GameObject* o = sdl::FindByPath(scene, path);
        ASSERT_NE(o, nullptr) << path;
        scene.Touch(sdl::ScreenPointOf(scene, *o));
    };
    ASSERT_TRUE(sdl::RunUntilIdle(scene, 600, &why)) << why;
    tap("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_PlayWithComputer");
    ASSERT_TRUE(sdl::AdvanceTo(scene, scene.clock().now + 0.5, &why)) << why;
    tap("Canvas/ChallengeUIHandler/OfflineCanvas/ComputerPanel/BG/Button_Start");
    ASSERT_TRUE(sdl::RunUntilIdle(scene, 600, &why)) << why;
    // The person's dice waits for a throw and the turn arrow bobs: nothing else moves.
    ASSERT_TRUE(sdl::FindByPath(scene, "BoardCanvas/OfflineGamePlaySeatsUI/TurnArrow_0")->activeInHierarchy());
    ASSERT_EQ(sdl::MotionOf(scene), Motion::Ambient);
    auto region = game.renderer->AmbientBounds(scene);
    ASSERT_TRUE(region);
    EXPECT_LT(region->w * region->h, 540 * 1170 / 50) << "an ambient frame draws a small part of the screen";

    // The same frames drawn twice over: in part (what the window does) and whole.
    sdl::FrameCache inPart(game.target->renderer()), whole(game.target->renderer());
    scene.Step(0.2);  // the arrow at the top of its bob
    inPart.DrawAndPresent(*game.renderer, scene, /*ambientOnly=*/false);
    // Frames a quarter and a half bob apart, so that the arrow moves its whole height range.
    for (int frame = 0; frame < 12; ++frame) {
        scene.Step(frame % 3 ? 0.4 : 1.0 / 12);
        ASSERT_EQ(sdl::MotionOf(scene), Motion::Ambient);
        inPart.DrawAndPresent(*game.renderer, scene, /*ambientOnly=*/true);
        const engine::Image partial = game.target->Capture();
        whole.DrawAndPresent(*game.renderer, scene, /*ambientOnly=*/false);
        const engine::Image full = game.target->Capture();
        ASSERT_EQ(partial.width, full.width);
        // SDL's software renderer rounds a clipped, scaled picture a little differently (OpenGL
        // clips exactly), so small differences at the edges are allowed; an arrow left behind
        // or not yet drawn would differ by far more.
        int differing = 0;
        for (int y = 0; y < full.height; ++y)
            for (int x = 0; x < full.width; ++x)
                for (int k = 0; k < 3; ++k) differing += std::abs(partial.At(x, y)[k] - full.At(x, y)[k]) > 64;
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
}

}  // namespace
