// Time of one choice of the Medium and Hard computer players, over the real choices of seeded
// matches (Hard in the first seat against three Easy ones, classic and quick rules): each position
// is timed alone, so that the counters give the spread a player meets, up to the 99th percentile.
// The counters are the thread's own CPU time (what one core spends, whatever else the machine
// runs); wall_p99_us is the wall clock's, which a busy machine inflates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <time.h>

#include <chrono>
#include <vector>

#include "app/sim_rules.h"
#include "classic/computer_level.h"
#include "engine/random.h"

namespace {

namespace rules = classic_rules;

struct Position {
    rules::MatchState match;
    int thrown;
};

// Every real choice (two or more different moves) of the first seat in `matches` seeded matches.
const std::vector<Position>& Positions(bool quick) {
    static std::vector<Position> cache[2];
    std::vector<Position>& positions = cache[quick ? 1 : 0];
    if (!positions.empty()) return positions;
    for (int m = 1; m <= 100; ++m) {
        engine::Random random(m);
        std::vector<sim::TokenChooser> choosers{
            [&](const rules::MatchState& match, const rules::TokenIds&, int v) {
                positions.push_back({match, v});
                return rules::PickToken(rules::ComputerLevel::Hard, match, v);
            }};
        for (int k = 1; k < 4; ++k) choosers.push_back(sim::ChooserFor(sim::Policy::Computer, random));
        sim::Summary summary;
        sim::PlayRulesMatch(quick, choosers, m, random, summary, nullptr);
    }
    return positions;
}

double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void TimeChoices(benchmark::State& state, rules::ComputerLevel level, bool quick) {
    const std::vector<Position>& positions = Positions(quick);
    std::vector<double> micros, wall;
    micros.reserve(positions.size());
    for (auto _ : state) {
        micros.clear();
        wall.clear();
        for (const Position& p : positions) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = ThreadMicros();
            benchmark::DoNotOptimize(rules::PickToken(level, p.match, p.thrown));
            micros.push_back(ThreadMicros() - cpu);
            wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    std::sort(wall.begin(), wall.end());
    state.counters["wall_p99_us"] = wall[std::min(wall.size() - 1, static_cast<size_t>(0.99 * wall.size()))];
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    double sum = 0;
    for (double t : micros) sum += t;
    state.counters["positions"] = static_cast<double>(micros.size());
    state.counters["mean_us"] = sum / micros.size();
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

void BM_HardChoiceClassic(benchmark::State& state) { TimeChoices(state, rules::ComputerLevel::Hard, false); }
void BM_HardChoiceQuick(benchmark::State& state) { TimeChoices(state, rules::ComputerLevel::Hard, true); }
void BM_MediumChoiceClassic(benchmark::State& state) { TimeChoices(state, rules::ComputerLevel::Medium, false); }
BENCHMARK(BM_HardChoiceClassic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HardChoiceQuick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MediumChoiceClassic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
