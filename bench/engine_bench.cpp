// Frame cost of the engine layer: one frame step over a busy scene, and fast-mode time.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "platform/headless/headless_platform.h"

namespace {

struct Waiter : engine::Component {
    engine::Routine Loop() {
        for (;;) co_await engine::Wait(0.25 + 0.001 * (reinterpret_cast<uintptr_t>(this) % 97));
    }
};

struct BusyScene {
    platform::HeadlessPlatform device;
    platform::RecordingAudio speaker;
    engine::Settings settings;
    engine::Log log;
    engine::Random random{1};
    engine::Scene scene{{&device, &speaker, &settings, &log, &random}};

    // 1,000 objects in a shallow tree, 200 endless tweens and 200 waiting routines.
    BusyScene() {
        auto& root = scene.CreateRoot("World");
        std::vector<engine::GameObject*> objs;
        for (int i = 0; i < 50; ++i) {
            auto& group = root.AddChild("Group" + std::to_string(i));
            for (int k = 0; k < 19; ++k) {
                auto& o = group.AddChild("Obj" + std::to_string(k));
                o.AddComponent<engine::SpriteView>();
                objs.push_back(&o);
            }
        }
        scene.Start();
        for (int i = 0; i < 200; ++i) {
            scene.tweens().RotateZ(*objs[i], 180, 1 + i * 0.01).SetLoopForever();
            auto& w = objs[200 + i]->AddComponent<Waiter>();
            w.StartRoutine(w.Loop());
        }
    }
};

void BM_FrameStep60Hz(benchmark::State& state) {
    BusyScene s;
    for (auto _ : state) s.scene.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameStep60Hz);

void BM_FastModeStep(benchmark::State& state) {
    BusyScene s;
    for (auto _ : state) s.scene.StepToNextDue();
    state.counters["game_seconds_per_step"] =
        benchmark::Counter(s.scene.clock().now / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FastModeStep);

}  // namespace

BENCHMARK_MAIN();
