// Routines, delayed calls and tweens on the game clock, at 60 Hz and in fast mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_fixture.h"

namespace {

// Records when things happen: Walk notes the clock after each wait, and "ChangeTurn" both counts
// its calls and notes the time. Both write to stepTimes, so a test that checks its size should use
// only one of them.
struct Walker : engine::Component {
    std::vector<double> stepTimes;
    int calls = 0;
    Walker() { DefineMethod("ChangeTurn", [this] { ++calls; stepTimes.push_back(time().now); }); }
    engine::Routine Walk(int steps, double wait) {
        for (int i = 0; i < steps; ++i) {
            co_await engine::Wait(wait);
            stepTimes.push_back(time().now);
        }
    }
};

// The scene is started only after the Walker is attached, so each test begins with a running scene
// and one active object.
struct WalkerScene : EngineFixture {
    engine::GameObject& obj = scene.CreateRoot("Walker");
    Walker& walker = obj.AddComponent<Walker>();
    WalkerScene() { scene.Start(); }
};

// A wait may end late by less than one frame but never early. The bounds are taken from the start,
// 0.2, 0.4 and 0.6, so lateness that added up from wait to wait would fail here too.
TEST(EngineRoutines, WaitResumesOnFirstFrameAfterTheTimeAt60Hz) {
    WalkerScene f;
    f.walker.StartRoutine(f.walker.Walk(3, 0.2));
    f.RunUntil(1.0);
    ASSERT_EQ(f.walker.stepTimes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        double due = 0.2 * (i + 1);
        // The small margin absorbs rounding in a clock that is summed from many steps of 1/60.
        EXPECT_GE(f.walker.stepTimes[i] + 1e-9, due) << i;
        EXPECT_LT(f.walker.stepTimes[i], due + 1.0 / 60 + 1e-9) << i;
    }
}

// StepToNextDue moves the clock straight to the next wait and returns false once nothing is due,
// which is what ends the loop.
TEST(EngineRoutines, FastModeJumpsExactlyToEachWait) {
    WalkerScene f;
    f.walker.StartRoutine(f.walker.Walk(3, 0.2));
    while (f.scene.StepToNextDue()) {}
    ASSERT_EQ(f.walker.stepTimes.size(), 3u);
    EXPECT_NEAR(f.walker.stepTimes[0], 0.2, 1e-9);
    EXPECT_NEAR(f.walker.stepTimes[2], 0.6, 1e-9);
    EXPECT_FALSE(f.scene.StepToNextDue());  // nothing left: the clock stays
    EXPECT_EQ(f.scene.runningRoutineCount(), 0);
}

// With waits of 0.1 the routine has stepped at 0.1 and 0.2 by the time it is stopped at 0.25. The
// step due at 0.3 must not come, so the count stays at two.
TEST(EngineRoutines, StopByHandle) {
    WalkerScene f;
    auto h = f.walker.StartRoutine(f.walker.Walk(5, 0.1));
    f.RunUntil(0.25);
    EXPECT_TRUE(f.walker.IsRunning(h));
    EXPECT_TRUE(f.walker.StopRoutine(h));
    EXPECT_FALSE(f.walker.StopRoutine(h));  // already stopped
    f.RunUntil(1);
    EXPECT_EQ(f.walker.stepTimes.size(), 2u);
}

// Counts through a pointer to an int owned by the test, so the result can still be read after the
// component is gone. Count has no end of its own; only its owner's state can end it.
struct Counter : engine::Component {
    int* steps;
    explicit Counter(int* s) : steps(s) {}
    engine::Routine Count() {
        for (;;) {
            co_await engine::Wait(0.1);
            ++*steps;
        }
    }
};

// By 0.15 one step has run, at 0.1. Destroying or deactivating the owner must stop the one due at
// 0.2, and the routine must also leave the scene's count instead of lingering unseen.
TEST(EngineRoutines, EndWhenOwnerIsDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        int steps = 0;  // outlives the controller, which destruction frees
        EngineFixture f;
        auto& obj = f.scene.CreateRoot("Counter");
        auto& c = obj.AddComponent<Counter>(&steps);
        f.scene.Start();
        c.StartRoutine(c.Count());
        f.RunUntil(0.15);
        if (destroy) f.scene.Destroy(obj);
        else obj.SetActive(false);
        f.RunUntil(1);
        EXPECT_EQ(steps, 1) << destroy;
        EXPECT_EQ(f.scene.runningRoutineCount(), 0) << destroy;
    }
}

// Starting on an inactive object gives back an empty handle and leaves a line in the log, so the
// caller can tell that nothing runs.
TEST(EngineRoutines, NotStartedOnAnInactiveObject) {
    WalkerScene f;
    f.obj.SetActive(false);
    auto h = f.walker.StartRoutine(f.walker.Walk(1, 0.1));
    EXPECT_FALSE(h);
    EXPECT_TRUE(f.log.Contains("inactive"));
}

struct SelfStopper : engine::Component {
    engine::RoutineHandle handle;
    int after = 0;
    // The handle is used only after the first wait, by which time the test has stored what
    // StartRoutine returned. After StopRoutine the current segment still runs on to the next
    // co_await, and there the routine ends.
    engine::Routine Run() {
        co_await engine::Wait(0.1);
        StopRoutine(handle);  // stopping itself mid-segment must not free the running frame
        ++after;
        co_await engine::Wait(0.1);
        ++after;
    }
};

// One increment is expected: the one right after the stop at 0.1. The second would need a resume
// at 0.2, which a stopped routine no longer gets.
TEST(EngineRoutines, RoutineCanStopItself) {
    EngineFixture f;
    auto& c = f.scene.CreateRoot("S").AddComponent<SelfStopper>();
    f.scene.Start();
    c.handle = c.StartRoutine(c.Run());
    f.RunUntil(1);
    EXPECT_EQ(c.after, 1);
    EXPECT_EQ(f.scene.runningRoutineCount(), 0);
}

// The call due at 0.5 has not come at 0.45 and has come once by 0.6, after which it no longer
// counts as pending. The second call is cancelled before its time, so the count stays at one up to
// 2.0.
TEST(EngineDelayedCalls, FireOnceAfterTheDelayAndCanBeCancelled) {
    WalkerScene f;
    f.walker.Invoke("ChangeTurn", 0.5);
    EXPECT_TRUE(f.walker.IsInvoking("ChangeTurn"));
    f.RunUntil(0.45);
    EXPECT_EQ(f.walker.calls, 0);
    f.RunUntil(0.6);
    EXPECT_EQ(f.walker.calls, 1);
    EXPECT_FALSE(f.walker.IsInvoking("ChangeTurn"));

    f.walker.Invoke("ChangeTurn", 0.5);
    f.walker.CancelInvoke("ChangeTurn");
    f.RunUntil(2);
    EXPECT_EQ(f.walker.calls, 1);
}

// Delayed calls differ from routines here: deactivating the object ends its routines, but a
// pending call still arrives. Destruction drops the call, which is checked after one more frame.
TEST(EngineDelayedCalls, SurviveDeactivationEndWithDestruction) {
    WalkerScene f;
    f.walker.Invoke("ChangeTurn", 0.5);
    f.obj.SetActive(false);
    f.RunUntil(0.6);
    EXPECT_EQ(f.walker.calls, 1);

    f.walker.Invoke("ChangeTurn", 0.5);
    f.scene.Destroy(f.obj);
    f.StepFrames(1);
    EXPECT_EQ(f.scene.pendingInvokeCount(), 0);
}

// The name is looked up when Invoke is called, not when the delay ends: nothing is queued and the
// log names the method at once.
TEST(EngineDelayedCalls, UnknownMethodIsReported) {
    WalkerScene f;
    f.walker.Invoke("NoSuchMethod", 0.1);
    EXPECT_EQ(f.scene.pendingInvokeCount(), 0);
    EXPECT_TRUE(f.log.Contains("NoSuchMethod"));
}

TEST(EngineTweens, EasingsStartAtZeroAndEndAtOne) {
    using engine::Ease;
    for (Ease e : {Ease::Linear, Ease::OutBack, Ease::OutCirc, Ease::OutElastic, Ease::OutBounce}) {
        EXPECT_NEAR(engine::Evaluate(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(engine::Evaluate(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
    EXPECT_NEAR(engine::Evaluate(Ease::Linear, 0.25f), 0.25f, 1e-6);
    // The curve is sqrt(1 - (t - 1)^2), which at t = 0.5 gives sqrt(0.75).
    EXPECT_NEAR(engine::Evaluate(Ease::OutCirc, 0.5f), std::sqrt(0.75f), 1e-5);
}

TEST(EngineTweens, MoveLocalReachesTargetAndCallsCompletionOnce) {
    WalkerScene f;
    int done = 0;
    f.scene.tweens().MoveLocal(f.obj, {1, 2, 0}, 0.1).OnComplete([&] { ++done; });
    f.RunUntil(0.05);
    // Halfway through, x should be near 0.5; the wide range leaves room for frame timing.
    EXPECT_GT(f.obj.localPosition.x, 0.2f);
    EXPECT_LT(f.obj.localPosition.x, 0.8f);
    f.RunUntil(0.2);
    // The comparison is exact, so the last step has to set the target itself and not a value that
    // rounding left close to it.
    EXPECT_EQ(f.obj.localPosition, (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(f.scene.tweens().IsTweening(f.obj));
}

// One pass turns 180 degrees in a second, so 0.5 gives 90, and 1.25 is a quarter into the second
// pass, giving 45. A frame is worth 3 degrees, which the tolerance of 4 covers.
TEST(EngineTweens, EndlessLoopRestartsFromTheStartValueAndNeverEndsFastMode) {
    WalkerScene f;
    f.obj.localEulerAngles.z = 0;
    f.scene.tweens().RotateZ(f.obj, 180, 1).SetLoopForever();
    f.RunUntil(0.5);
    EXPECT_NEAR(f.obj.localEulerAngles.z, 90, 4);
    f.RunUntil(1.25);
    EXPECT_NEAR(f.obj.localEulerAngles.z, 45, 4);  // second pass, again from 0
    EXPECT_FALSE(f.scene.StepToNextDue());         // an endless tween is never due
    f.scene.tweens().Cancel(f.obj);
    EXPECT_FALSE(f.scene.tweens().IsTweening(f.obj));
}

// The end of a tween with a finite length counts as due, so a single jump lands on 0.3 with the
// scale exactly at its target, even with an easing that bounces on the way.
TEST(EngineTweens, FastModeLandsOnTheTweenEnd) {
    WalkerScene f;
    f.scene.tweens().Scale(f.obj, engine::Vec3::Uniform(1.5f), 0.3).SetEase(engine::Ease::OutBounce);
    EXPECT_TRUE(f.scene.StepToNextDue());
    EXPECT_NEAR(f.scene.clock().now, 0.3, 1e-9);
    EXPECT_EQ(f.obj.localScale, engine::Vec3::Uniform(1.5f));
}

// A tween cut off by the destruction of its target is removed without its completion callback. The
// clock runs to 2, past the planned end at 1, to show that the callback does not come late.
TEST(EngineTweens, DestroyingTheTargetEndsItsTweens) {
    WalkerScene f;
    bool completed = false;
    f.scene.tweens().MoveLocal(f.obj, {5, 0, 0}, 1).OnComplete([&] { completed = true; });
    f.scene.Destroy(f.obj);
    f.RunUntil(2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(f.scene.tweens().count(), 0);
}

// Alpha is given the object, not the image, yet the change must arrive in the colour of the
// ImageView on it.
TEST(EngineTweens, AlphaOfAnImage) {
    WalkerScene f;
    auto& img = f.scene.CreateRoot("Img").AddComponent<engine::ImageView>();
    img.color.a = 0;
    f.scene.tweens().Alpha(img.gameObject(), 1, 0.3);
    while (f.scene.StepToNextDue()) {}
    EXPECT_FLOAT_EQ(img.color.a, 1);
}

}  // namespace

namespace {

// Each tween ends at the very moment the routine resumes, so seenAtStart shows whether the tween
// was brought to its end before the routine went on.
struct Stepper : engine::Component {
    std::vector<engine::Vec3> seenAtStart;
    engine::Routine Walk() {
        for (int i = 1; i <= 4; ++i) {
            seenAtStart.push_back(gameObject().localPosition);
            tweens().MoveLocal(gameObject(), {static_cast<float>(i), 0, 0}, 0.05);
            co_await engine::Wait(0.05);  // exactly the tween's length
        }
    }
};

// The positions seen must be 0, 1, 2 and 3. If the routine resumed before the tween's last update,
// it would see a value short of the target and the next move would start from there. Both ways of
// advancing the clock have to keep this order.
TEST(EngineTweens, NextTweenOfARoutineStartsWhereThePreviousEnded) {
    for (bool fast : {true, false}) {
        EngineFixture f;
        auto& s = f.scene.CreateRoot("Token").AddComponent<Stepper>();
        f.scene.Start();
        s.StartRoutine(s.Walk());
        if (fast) while (f.scene.StepToNextDue()) {}
        else f.RunUntil(1);
        ASSERT_EQ(s.seenAtStart.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.seenAtStart[static_cast<size_t>(i)].x, static_cast<float>(i), 1e-5) << fast << i;
        EXPECT_EQ(s.gameObject().localPosition, (engine::Vec3{4, 0, 0}));
    }
}

}  // namespace
