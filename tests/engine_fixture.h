#pragma once
// A bare scene with headless services, for tests of the engine layer itself.
#include <memory>

#include "engine/engine.h"
#include "platform/headless/headless_platform.h"

struct EngineFixture {
    platform::HeadlessPlatform device;
    platform::RecordingAudio speaker;
    engine::Settings settings;
    engine::Log log;
    engine::Random random{7};
    engine::Scene scene{{&device, &speaker, &settings, &log, &random}};

    void StepFrames(int frames, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) scene.Step(dt);
    }
    // Steps at 60 Hz until the clock reaches `seconds` (or past it).
    void RunUntil(double seconds) {
        while (scene.clock().now + 1e-9 < seconds) scene.Step(1.0 / 60);
    }
};
