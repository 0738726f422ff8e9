/*
 * Drives a scene's clock from one due time to the next without waiting, either up to a given time
 * or until nothing is due. Both loops start the scene if needed and share one step helper, which
 * ends the run when frames pile up while the clock stands still.
 */
#include "platform/sdl/fast_clock.h"

#include <cstdio>

namespace sdl {

namespace {

constexpr int kMaxFramesAtOneMoment = 100000;

// One fast-clock frame no later than `until`; false when the clock stood still too long.
bool StepOnce(engine::Scene& scene, double& lastNow, int& framesHere, std::string* error) {
    scene.StepToNextDue();
    if (scene.clock().now > lastNow) {
        lastNow = scene.clock().now;
        // Any progress resets the count, so only an unbroken stretch fails, at the 100001st frame
        // without progress.
        framesHere = 0;
    } else if (++framesHere > kMaxFramesAtOneMoment) {
        char text[128];
        std::snprintf(text, sizeof text, "the game keeps asking for frames at %.3f s without time passing",
                      scene.clock().now);
        if (error) *error = text;
        return false;
    }
    return true;
}

}  // namespace

bool AdvanceTo(engine::Scene& scene, double seconds, std::string* error) {
    if (!scene.started()) scene.Start();
    double lastNow = scene.clock().now;
    int framesHere = 0;
    while (scene.NextDueTime() <= seconds)
        if (!StepOnce(scene, lastNow, framesHere, error)) return false;
    // Nothing more is due by `seconds`, so one last step covers the remainder: from 2.0 to 2.5 it
    // is 0.5.
    if (scene.clock().now < seconds) scene.Step(seconds - scene.clock().now);
    return true;
}

bool RunUntilIdle(engine::Scene& scene, double limitSeconds, std::string* error) {
    if (!scene.started()) scene.Start();
    double limit = scene.clock().now + limitSeconds;
    double lastNow = scene.clock().now;
    int framesHere = 0;
    while (scene.NextDueTime() != std::numeric_limits<double>::infinity()) {
        if (scene.NextDueTime() > limit) {
            char text[128];
            std::snprintf(text, sizeof text, "the game was still busy after %.0f s of game time", limitSeconds);
            if (error) *error = text;
            return false;
        }
        if (!StepOnce(scene, lastNow, framesHere, error)) return false;
    }
    return true;
}

}  // namespace sdl
