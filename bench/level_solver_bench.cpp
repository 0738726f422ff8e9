// The exact solver over the shipped level set, single-threaded: the whole set, and its largest level.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "challenge/level_file.h"
#include "challenge/level_solver.h"

namespace {

const std::vector<Challange>& ShippedLevels() {
    static const std::vector<Challange> levels =
        challenge::ReadLevelFile(challenge::BuiltInLevelFile(), challenge::kBuiltInLevelFileName).levels.Levels;
    return levels;
}

void BM_SolveAllShippedLevels(benchmark::State& state) {
    size_t largest = 0, total = 0;
    for (auto _ : state) {
        largest = total = 0;
        for (const Challange& level : ShippedLevels()) {
            const challenge::LevelSolution r = challenge::SolveLevel(level);
            largest = std::max(largest, r.states);
            total += r.states;
        }
    }
    state.counters["levels"] = static_cast<double>(ShippedLevels().size());
    state.counters["largest_states"] = static_cast<double>(largest);
    state.counters["total_states"] = static_cast<double>(total);
}
BENCHMARK(BM_SolveAllShippedLevels)->Unit(benchmark::kMillisecond);

void BM_SolveLargestShippedLevel(benchmark::State& state) {
    const auto& levels = ShippedLevels();
    const Challange* largest = &levels.front();
    size_t most = 0;
    for (const Challange& level : levels)
        if (size_t n = challenge::SolveLevel(level).states; n > most) {
            most = n;
            largest = &level;
        }
    for (auto _ : state) benchmark::DoNotOptimize(challenge::SolveLevel(*largest).bestWin);
    state.counters["level"] = largest->level;
    state.counters["states"] = static_cast<double>(most);
}
BENCHMARK(BM_SolveLargestShippedLevel)->Unit(benchmark::kMillisecond);

}  // namespace
