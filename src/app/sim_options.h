#pragma once
// Command line of the match simulator.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classic/house_rules.h"

namespace sim {

enum class Policy { First, Random, Computer };
enum class Clocking { Fast, Hz60 };
enum class Engine { Scene, Rules };

struct Options {
    int matches = 1;
    int players = 4;
    bool quickMode = false;
    std::uint64_t seed = 1;
    Policy policy = Policy::First;
    Clocking clocking = Clocking::Fast;
    std::string logFile;  // empty: no per-throw log
    Engine engine = Engine::Scene;
    classic_rules::HouseRules house;  // --house: all off unless named
    // 0 (no --threads): the matches draw from one random stream seeded with `seed`. N >= 1: each
    // match draws from its own stream seeded from `seed` and its number (MatchSeed), spread over
    // N threads, so the summary is the same whatever N is.
    int threads = 0;
    // Frames without a throw after which a match counts as stalled (no flag: tests lower it).
    long framesWithoutThrow = 100000;
};

// Parses argv[1..]; on a bad argument returns nothing and sets `error` to a one-line reason.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

// The seed of match `match` (from 1) of a run with --threads.
std::uint64_t MatchSeed(std::uint64_t seed, int match);

}  // namespace sim
