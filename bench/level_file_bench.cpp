// Reading and checking a level file as large as the game accepts (4 MiB): one array of about a
// quarter of a million token objects, and as many levels as fit. Both must take well under a
// second: the parse grows linearly with the objects in one array.
#include <benchmark/benchmark.h>

#include <string>

#include "challenge/level_file.h"

namespace {

// Fills a level file up to (just under) the size limit with `unit` repeated inside `head`/`tail`.
std::string FillTo(const std::string& head, const std::string& unit, const std::string& tail) {
    std::string text = head;
    const size_t room = challenge::kMaxLevelFileBytes - head.size() - tail.size();
    for (size_t i = 0; (i + 1) * (unit.size() + 1) <= room; ++i) text += (i ? "," : "") + unit;
    return text + tail;
}

void Read(benchmark::State& state, const std::string& text) {
    size_t faults = 0;
    for (auto _ : state) faults = challenge::ReadLevelFile(text, "big.json").faults.size();
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["faults"] = static_cast<double>(faults);
}

void BM_ReadLevelFile4MiBOneArray(benchmark::State& state) {
    static const std::string text = FillTo(
        "{\"Levels\":[{\"level\":1,\"dice_count\":5,\"tokens_reachable\":1,\"level_info\":\"x\",\"bomb\":[],\"power\":[],"
        "\"dice\":[],\"plus_minus\":[],\"tokens\":[",
        "{\"token_pos\":10}", "]}]}");
    Read(state, text);
}
BENCHMARK(BM_ReadLevelFile4MiBOneArray)->Unit(benchmark::kMillisecond);

void BM_ReadLevelFile4MiBOfLevels(benchmark::State& state) {
    static const std::string text = FillTo("{\"Levels\":[",
                                           "{\"level\":1,\"dice_count\":5,\"tokens_reachable\":1,\"level_info\":\"x\","
                                           "\"tokens\":[{\"token_pos\":10}],\"bomb\":[{\"bomb_pos\":20}],\"power\":[],"
                                           "\"dice\":[{\"dice_value\":2,\"dice_pos\":12}],\"plus_minus\":[{\"pos\":30,\"val\":-3}]}",
                                           "]}");
    Read(state, text);
}
BENCHMARK(BM_ReadLevelFile4MiBOfLevels)->Unit(benchmark::kMillisecond);

}  // namespace
