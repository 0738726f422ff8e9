#pragma once
// Command line of the match simulator.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classic/house_rules.h"

namespace sim {

// How a seat picks its token: the lowest id, at random, or a computer level (Computer = Easy,
// the chain of preferences).
enum class Policy { First, Random, Computer, Medium, Hard };
enum class Clocking { Fast, Hz60 };
enum class Engine { Scene, Rules };

struct Options {
    int matches = 1;
    int players = 4;
    bool quickMode = false;
    std::uint64_t seed = 1;
    Policy policy = Policy::First;  // the first seat's; the others are Easy computers
    // From a --policy with one name per seat (in play order): each seat's, `policy` being the
    // first. Empty for a single name.
    std::vector<Policy> seatPolicies;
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

// The policy of the k-th seat in play order.
Policy SeatPolicy(const Options& options, int k);
const char* PolicyName(Policy policy);

// The seed of match `match` (from 1) of a run with --threads.
std::uint64_t MatchSeed(std::uint64_t seed, int match);

}  // namespace sim
