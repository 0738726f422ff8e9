#pragma once
// Command line of the match simulator.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class Policy { First, Random, Computer };
enum class Clocking { Fast, Hz60 };

struct Options {
    int matches = 1;
    int players = 4;
    bool quickMode = false;
    std::uint64_t seed = 1;
    Policy policy = Policy::First;
    Clocking clocking = Clocking::Fast;
    std::string logFile;  // empty: no per-throw log
    // Frames without a throw after which a match counts as stalled (no flag: tests lower it).
    long framesWithoutThrow = 100000;
};

// Parses argv[1..]; on a bad argument returns nothing and sets `error` to a one-line reason.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace sim
