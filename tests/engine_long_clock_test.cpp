// The clock late in a long run: at 2^21 s (24 days) a 0.05 s tween's progress used to round to
// just under 1 at its end time and the fast clock stood still for ever. Routines, delayed calls
// and tweens must end on time at any game time up to years, at 60 Hz and in fast mode; a fast
// clock that cannot move on says so; the simulator's stall guard names the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/sim_runner.h"
#include "engine_fixture.h"

namespace {

struct Busy : engine::Component {
    int steps = 0, calls = 0, tweenEnds = 0;
    Busy() { DefineMethod("Ping", [this] { ++calls; }); }
    engine::Routine Walk() {
        for (int i = 0; i < 10; ++i) {
            co_await engine::Wait(0.2);
            ++steps;
        }
    }
};

struct LateScene : EngineFixture {
    engine::GameObject& obj = scene.CreateRoot("Busy");
    Busy& busy = obj.AddComponent<Busy>();
    explicit LateScene(double startAt) {
        scene.Start();
        scene.Step(startAt);  // the clock jumps to the start time
        busy.StartRoutine(busy.Walk());
        busy.Invoke("Ping", 0.5);
        for (int i = 0; i < 20; ++i)  // twenty short tweens one after another, as token steps are
            scene.tweens().MoveLocal(obj, {float(i), 0, 0}, 0.05 + 0.05 * i).OnComplete([this] { ++busy.tweenEnds; });
    }
    bool Done() const { return busy.steps == 10 && busy.calls == 1 && busy.tweenEnds == 20; }
};

const double kStarts[] = {0, std::ldexp(1.0, 21), std::ldexp(1.0, 21) + 0.37, std::ldexp(1.0, 25),
                          std::ldexp(1.0, 30) /* 34 years */, std::ldexp(1.0, 32) /* 136 years */};

TEST(EngineLongClock, FastModeEndsEverythingOnTimeAtAnyAge) {
    for (double start : kStarts) {
        LateScene f(start);
        int frames = 0;
        while (f.scene.StepToNextDue() && frames < 1000) ++frames;
        EXPECT_TRUE(f.Done()) << start << ": steps " << f.busy.steps << " tweens " << f.busy.tweenEnds;
        EXPECT_LT(frames, 100) << start;
        // The last wait ends at +2 s, give or take the clock's resolution there (ten waits' rounding).
        EXPECT_NEAR(f.scene.clock().now - start, 2.0, std::max(1e-9, start * 4e-15)) << start;
        EXPECT_EQ(f.obj.localPosition.x, 19.0f) << start;
    }
}

TEST(EngineLongClock, SixtyHertzEndsEverythingOnTimeAtAnyAge) {
    for (double start : kStarts) {
        LateScene f(start);
        int frames = 0;
        while (!f.Done() && frames < 1000) {
            f.scene.Step(1.0 / 60);
            ++frames;
        }
        EXPECT_TRUE(f.Done()) << start;
        EXPECT_LE(frames, 121) << start;  // 2 s of waits, at most one frame late
    }
}

// Calls itself again at once, for ever: something is always due now and time cannot move.
struct Spinner : engine::Component {
    Spinner() { DefineMethod("Spin", [this] { Invoke("Spin", 0); }); }
};

TEST(EngineLongClock, FastClockThatCannotMoveOnSaysWhy) {
    EngineFixture f;
    auto& spinner = f.scene.CreateRoot("Spinner").AddComponent<Spinner>();
    f.scene.Start();
    f.scene.maxFramesAtOneMoment = 1000;
    spinner.Invoke("Spin", 0.25);
    try {
        for (int i = 0; i < 5000; ++i) f.scene.StepToNextDue();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the fast clock is stuck at 0.250000 s: the delayed call \"Spin\" stays due and does not run");
    }
}

TEST(EngineLongClock, SimulatorStallNamesTheMatch) {
    sim::Options o;
    o.matches = 3;
    o.players = 2;
    o.framesWithoutThrow = 2;  // fewer frames than any throw takes
    try {
        sim::Run(o, nullptr);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("match 1 stalled at ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("no throw in 2 frames"), std::string::npos) << e.what();
    }
}

}  // namespace
