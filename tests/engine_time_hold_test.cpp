// Holding the time of one part of the scene: its routines, delayed calls and tweens stand still
// while the rest runs on, and go on exactly where they stood once released.
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace {

// Leaves a trace of the timers a hold must stop: Tick records the clock time at which each wait
// ended, and the method registered as "Ping" counts delayed calls. The tests compare one Ticker
// under a hold with one outside it.
struct Ticker : engine::Component {
    std::vector<double> ticks;
    int calls = 0;
    Ticker() { DefineMethod("Ping", [this] { ++calls; }); }
    engine::Routine Tick(int n, double wait) {
        for (int i = 0; i < n; ++i) {
            co_await engine::Wait(wait);
            ticks.push_back(time().now);
        }
    }
};

// Two parts with the same timers: "Held" under a hold, "Free" beside it.
struct HoldScene : EngineFixture {
    // The hold sits on the root and the ticker on its child, so the tests also show that a hold
    // reaches the objects below it. Members are initialised in this order, and the later ones use
    // the references above them.
    engine::GameObject& heldRoot = scene.CreateRoot("Held");
    engine::TimeHold& hold = heldRoot.AddComponent<engine::TimeHold>();
    engine::GameObject& heldChild = heldRoot.AddChild("Child");
    Ticker& heldTicker = heldChild.AddComponent<Ticker>();
    engine::GameObject& freeRoot = scene.CreateRoot("Free");
    Ticker& freeTicker = freeRoot.AddComponent<Ticker>();

    HoldScene() {
        scene.Start();
        // Left alone, each part ticks at 0.5, 1.0 and 1.5, gets its Ping at 1.2 and ends its move
        // at 1.0, while the rotation starts anew every 0.4 seconds.
        for (Ticker* t : {&heldTicker, &freeTicker}) {
            t->StartRoutine(t->Tick(3, 0.5));
            t->Invoke("Ping", 1.2);
            scene.tweens().MoveLocal(t->gameObject(), {10, 0, 0}, 1.0);
            scene.tweens().RotateZ(t->gameObject(), 180, 0.4).SetLoopForever();
        }
    }
};

TEST(EngineTimeHold, AHeldPartStandsStillAndGoesOnWhereItStood) {
    for (bool fast : {false, true}) {
        HoldScene f;
        auto run = [&](double until) {
            if (fast) {
                while (f.scene.NextDueTime() <= until + 1e-9) f.scene.StepToNextDue();
                // The jumps stop at the last due time within reach, so one plain step covers the
                // rest and both modes are checked at the same clock time.
                if (f.scene.clock().now < until) f.scene.Step(until - f.scene.clock().now);
            } else {
                f.RunUntil(until);
            }
        };
        run(0.3);
        const engine::Vec3 at = f.heldChild.localPosition;
        const float angle = f.heldChild.localEulerAngles.z;
        // Holds are counted: the first Release, at 2.3, leaves the part standing, and only the
        // second, at 2.6, sets it going.
        f.hold.Hold();
        f.hold.Hold();  // two questions open at once
        run(2.3);
        EXPECT_EQ(f.heldChild.localPosition.x, at.x) << "fast " << fast;
        EXPECT_EQ(f.heldChild.localEulerAngles.z, angle) << "the endless tween stands still too";
        EXPECT_TRUE(f.heldTicker.ticks.empty());
        EXPECT_EQ(f.heldTicker.calls, 0);
        EXPECT_EQ(f.freeTicker.ticks.size(), 3u) << "the rest of the scene runs on";
        EXPECT_EQ(f.freeTicker.calls, 1);
        EXPECT_FLOAT_EQ(f.freeRoot.localPosition.x, 10);
        f.hold.Release();
        run(2.6);
        EXPECT_TRUE(f.heldTicker.ticks.empty()) << "still held once";
        f.hold.Release();
        EXPECT_FALSE(f.hold.held());
        const double held = f.hold.heldSeconds();
        // Held from 0.3 to 2.6 makes 2.3 seconds; at 60 Hz the result may be off by up to one
        // frame.
        EXPECT_NEAR(held, 2.3, 1.0 / 60 + 1e-9) << "fast " << fast;

        // Everything is where the free part was `held` seconds earlier.
        run(6.0);
        // The held ticks now fall near 2.8, 3.3 and 3.8 and the Ping near 3.5, all well before
        // 6.0.
        ASSERT_EQ(f.heldTicker.ticks.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(f.heldTicker.ticks[i] - held, f.freeTicker.ticks[i], 1.0 / 60 + 1e-9) << i;
        EXPECT_EQ(f.heldTicker.calls, 1);
        EXPECT_FLOAT_EQ(f.heldChild.localPosition.x, 10);
        // At 6.1 the free rotation is 0.1 seconds into a pass, about 45 degrees. The held one has
        // lived 2.3 seconds less, so it is 0.2 seconds into its pass, about 90 degrees, and the
        // new hold keeps it there.
        run(6.0 + 0.1);
        const float freeAngle = f.freeRoot.localEulerAngles.z;
        f.hold.Hold();
        run(7.0);
        f.hold.Release();
        EXPECT_NE(f.heldChild.localEulerAngles.z, freeAngle) << "the hold made the two apart";
    }
}

// Holding and releasing at the same clock time adds no delay, so the tick times must match
// exactly, without a tolerance. The loop ends although both rotations are endless, because such
// tweens are never due.
TEST(EngineTimeHold, AnUnheldPartKeepsItsTiming) {
    HoldScene f;
    f.hold.Hold();
    f.hold.Release();
    f.hold.Release();  // one too many changes nothing
    while (f.scene.StepToNextDue()) {}
    EXPECT_EQ(f.heldTicker.ticks, f.freeTicker.ticks);
    EXPECT_EQ(f.hold.heldSeconds(), 0);
}

}  // namespace
