// Frame cost of the engine layer: one frame step over a busy scene, and fast-mode time.
#include <benchmark/benchmark.h>

#include "challenge/challenge_ui_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/person_player.h"
#include "scene/game_scene.h"

namespace {

struct Waiter : engine::Component {
    engine::Routine Loop() {
        for (;;) co_await engine::Wait(0.25 + 0.001 * (reinterpret_cast<uintptr_t>(this) % 97));
    }
};

// A scene on headless services.
struct HeadlessScene {
    platform::HeadlessPlatform device;
    platform::RecordingAudio speaker;
    engine::Settings settings;
    engine::Log log;
    engine::Random random{1};
    engine::Scene scene{{&device, &speaker, &settings, &log, &random}};
};

struct BusyScene : HeadlessScene {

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

// One 60 Hz frame of a four-seat match against the computer (seat 0 played like the computer):
// the logic of a frame as the desktop game runs it, drawing aside. Matches restart when they end.
void BM_MatchFrame60Hz(benchmark::State& state) {
    HeadlessScene headless;
    engine::Scene& scene = headless.scene;
    scene.SetBuilder([](engine::Scene& s) { scene::BuildGameScene(s); });
    scene.Start();
    platform::PersonPlayer person(scene, platform::TokenPolicy::Computer);
    auto startMatch = [] {
        OfflineMainMenuCanvas::instance->ComputerPanelOpen();
        OfflineMainMenuCanvas::instance->CompuerPanelPlayerSelectMethod(4);
        OfflineMainMenuCanvas::instance->ChooseOfflineGamePlayMode(0);
        OfflineMainMenuCanvas::instance->PlayWithComputer();
    };
    startMatch();
    long matches = 0;
    for (auto _ : state) {
        person.Act();
        scene.Step(1.0 / 60);
        if (OfflineGamePlayManager::instance->isMatchOver()) {
            state.PauseTiming();
            OfflineMainMenuCanvas::instance->HomeButton();
            scene.Step(0);
            startMatch();
            ++matches;
            state.ResumeTiming();
        }
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_MatchFrame60Hz);

}  // namespace

BENCHMARK_MAIN();
