// The exact solver over the shipped level set, single-threaded: the whole set, and its largest level;
// the hint's search in frame slices on the largest shipped level, on the worst level the checker
// accepts (eight tokens, ten throws) and on a level whose throws never run out, with the longest
// slice and the most memory it took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

// Runs a hint search a frame's slice at a time; counts the slices, the longest one and the memory.
void RunHint(benchmark::State& state, const Challange& level, const std::vector<challenge::TokenAt>& tokens, int throwsLeft,
             int needed, int face) {
    double longest = 0;
    long slices = 0;
    size_t bytes = 0;
    challenge::HintSearch::Status status = challenge::HintSearch::Status::Working;
    for (auto _ : state) {
        challenge::HintSearch search(level, tokens, throwsLeft, needed, face);
        slices = 0;
        for (status = challenge::HintSearch::Status::Working; status == challenge::HintSearch::Status::Working; ++slices) {
            const auto t0 = std::chrono::steady_clock::now();
            status = search.Advance(challenge::HintSearch::kWorkPerFrame);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        bytes = search.bytes();
    }
    state.counters["slices"] = static_cast<double>(slices);
    state.counters["longest_slice_ms"] = longest;
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["found"] = status == challenge::HintSearch::Status::Found ? 1 : 0;
}

std::vector<challenge::TokenAt> StartTokens(const Challange& level) {
    std::vector<challenge::TokenAt> tokens;
    for (const Token& t : level.tokens) tokens.push_back({t.token_pos, t.token_pos});
    return tokens;
}

void BM_HintLargestShippedLevel(benchmark::State& state) {
    const Challange& level = ShippedLevels()[19];  // level 20: the most states
    RunHint(state, level, StartTokens(level), level.dice_count - 1, level.tokens_reachable, 6);
}
BENCHMARK(BM_HintLargestShippedLevel)->Unit(benchmark::kMillisecond);

void BM_HintEightTokensTenThrows(benchmark::State& state) {
    Challange level;
    level.level = 1;
    level.dice_count = 10;
    level.tokens_reachable = 8;
    for (int p = 1; p <= 8; ++p) level.tokens.push_back({p});
    RunHint(state, level, StartTokens(level), 9, 8, 3);
}
BENCHMARK(BM_HintEightTokensTenThrows)->Unit(benchmark::kMillisecond);

// A minus square on 46 carries a token back onto the nine extra throws on 44.
Challange EndlessLevel() {
    Challange level;
    level.level = 1;
    level.dice_count = 6;
    level.tokens_reachable = 1;
    level.tokens = {{40}, {30}};
    level.bomb = {{50}};
    level.dice = {{9, 44}};
    level.plus_minus = {{46, -2}};
    return level;
}

void BM_HintEndlessLevel(benchmark::State& state) {
    RunHint(state, EndlessLevel(), {{44, 44}, {30, 30}}, 5, 1, 2);
}
BENCHMARK(BM_HintEndlessLevel)->Unit(benchmark::kMillisecond);

void BM_SolveEndlessLevel(benchmark::State& state) {
    challenge::LevelSolution r;
    for (auto _ : state) r = challenge::SolveLevel(EndlessLevel());
    state.counters["states"] = static_cast<double>(r.states);
    state.counters["ceiling"] = r.throwCeiling;
    state.counters["MB"] = static_cast<double>(r.bytes) / (1 << 20);
}
BENCHMARK(BM_SolveEndlessLevel)->Unit(benchmark::kMillisecond);

}  // namespace
