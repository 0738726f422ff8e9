/*
 * Turns the simulator's command line into a checked Options value, and derives the policy of each
 * seat and the seed of each match from such settings. ParseOptions first reads flag and value
 * pairs one by one, then tests the rules that involve several options, because these can be judged
 * only when all flags are known. It stops at the first problem, leaving a message in `error` and
 * returning an empty optional. SeatPolicy gives the effective policy of a seat and is also used
 * for the checks here.
 */
#include "app/sim_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "engine/compat.h"

namespace sim {

namespace {
// Accepts the text only if the conversion succeeds and uses all of it: "12x" stops at the x and is
// refused.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = compat::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// ParsePolicy searches this list by name, so a new policy must be added both here and in
// PolicyName before the command line accepts it.
constexpr Policy kPolicies[] = {Policy::First, Policy::Random, Policy::Computer, Policy::Medium, Policy::Hard};

std::optional<Policy> ParsePolicy(const std::string& name) {
    // "easy" is a second name for Computer; PolicyName still gives that policy as "computer".
    if (name == "easy") return Policy::Computer;
    for (Policy p : kPolicies)
        if (name == PolicyName(p)) return p;
    return std::nullopt;
}

// "hard" or "hard,computer,computer,computer": one name, or one per seat.
bool ParsePolicies(const std::string& value, Options& o) {
    // Gathered in a local list, so a bad name anywhere leaves the options unchanged.
    std::vector<Policy> seats;
    size_t from = 0;
    while (true) {
        const size_t comma = value.find(',', from);
        // Takes the piece up to the next comma, or the rest of the text. "hard,easy" yields "hard"
        // from 0 to 4, then "easy" from 5. A trailing comma leaves an empty last piece, which
        // matches no policy and is refused.
        const auto p = ParsePolicy(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (!p) return false;
        seats.push_back(*p);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    o.policy = seats.front();
    // A single name is not stored as a list, which lets SeatPolicy apply it to the first seat
    // only. Emptying the list also lets a later --policy with one name replace an earlier one with
    // several.
    o.seatPolicies = seats.size() > 1 ? seats : std::vector<Policy>{};
    return true;
}
}  // namespace

// These strings are also the spellings that ParsePolicy accepts, so changing one changes the
// command line.
const char* PolicyName(Policy p) {
    switch (p) {
        case Policy::First: return "first";
        case Policy::Random: return "random";
        case Policy::Computer: return "computer";
        case Policy::Medium: return "medium";
        case Policy::Hard: return "hard";
    }
    return "first";
}

// Seats count from 0. With a list, k must be below its size, which ParseOptions ensures by
// requiring one name per player. Without one, `policy` goes to seat 0 and the others play
// Computer: "hard" for three players means hard, computer, computer.
Policy SeatPolicy(const Options& o, int k) {
    if (!o.seatPolicies.empty()) return o.seatPolicies[static_cast<size_t>(k)];
    return k == 0 ? o.policy : Policy::Computer;
}

const char* Usage() {
    return "usage: ludo-sim [--matches N] [--players 2..4] [--mode classic|quick] [--seed S]\n"
           "                [--policy first|random|computer] [--clock fast|60hz] [--log FILE]\n"
           "                [--engine scene|rules] [--threads N]\n"
           "                [--house plain-dice,no-safe,blocks,leave-on-1,teams]\n"
           "  --engine rules plays the same rules without the scene, clock or pictures; --threads N\n"
           "  gives every match a seed of its own (from --seed and its number) and plays them on\n"
           "  N threads (the rules engine only, above one thread): the summary does not depend on N;\n"
           "  --house plays with the named house rules (any subset; teams needs 4 players)";
}

// On failure `error` holds the message, or the bare word "help" when the usage was asked for,
// which the caller must test for first. Apart from help, each flag takes exactly one value.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            error = "help";
            return std::nullopt;
        }
        static const char* const kFlags[] = {"--matches", "--players", "--mode", "--seed", "--policy", "--clock", "--log", "--engine", "--threads", "--house"};
        // Tested before the missing-value check, so an unknown flag at the end is called unknown
        // instead of being said to need a value.
        if (std::find(std::begin(kFlags), std::end(kFlags), flag) == std::end(kFlags)) {
            // rfind with position 0 can match only at the start, so this asks whether the text
            // begins with a dash.
            error = flag.rfind("-", 0) == 0 ? "unknown option " + flag : "unexpected argument " + flag;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--matches") {
            if (!ParseNumber(value, o.matches) || o.matches < 1) { error = "--matches must be a whole number of at least 1"; return std::nullopt; }
        } else if (flag == "--players") {
            if (!ParseNumber(value, o.players) || o.players < 2 || o.players > 4) { error = "--players must be 2, 3 or 4"; return std::nullopt; }
        } else if (flag == "--mode") {
            if (value == "classic") o.quickMode = false;
            else if (value == "quick") o.quickMode = true;
            else { error = "--mode must be classic or quick"; return std::nullopt; }
        } else if (flag == "--seed") {
            if (!ParseNumber(value, o.seed)) { error = "--seed must be a whole number"; return std::nullopt; }
        } else if (flag == "--policy") {
            if (!ParsePolicies(value, o)) { error = "--policy must be first, random, computer, easy, medium or hard, or one of them per seat separated by commas"; return std::nullopt; }
        } else if (flag == "--clock") {
            if (value == "fast") o.clocking = Clocking::Fast;
            else if (value == "60hz") o.clocking = Clocking::Hz60;
            else { error = "--clock must be fast or 60hz"; return std::nullopt; }
        } else if (flag == "--engine") {
            if (value == "scene") o.engine = Engine::Scene;
            else if (value == "rules") o.engine = Engine::Rules;
            else { error = "--engine must be scene or rules"; return std::nullopt; }
        } else if (flag == "--threads") {
            if (!ParseNumber(value, o.threads) || o.threads < 1 || o.threads > 256) { error = "--threads must be a whole number from 1 to 256"; return std::nullopt; }
        } else if (flag == "--house") {
            std::string why;
            if (!classic_rules::ParseRuleList(value, o.house, why)) { error = "--house: " + why; return std::nullopt; }
        } else {
            // An empty name would read as "no log" and the run would report success with none written.
            if (value.empty()) { error = "--log needs a file name"; return std::nullopt; }
            // Only --log is left at this point, since the list above refused other names. A flag
            // added to kFlags without its own branch would land here and set the log file.
            o.logFile = value;
        }
    }
    // Waits until the loop is done because --players may come after --policy. Two names with four
    // players are refused; a single name leaves the list empty and skips this test.
    if (!o.seatPolicies.empty() && static_cast<int>(o.seatPolicies.size()) != o.players) {
        error = "--policy names " + std::to_string(o.seatPolicies.size()) + " seats for " + std::to_string(o.players) + " players";
        return std::nullopt;
    }
    if (o.engine == Engine::Scene) {
        // The scene's computer seats all play the one level chosen at setup.
        for (int k = 1; k < o.players; ++k) {
            const Policy p = SeatPolicy(o, k);
            // Seat 0 is exempt and the others are compared with seat 1: "random,hard,hard" passes,
            // while "hard,computer,hard" fails at k = 2.
            if (p == Policy::First || p == Policy::Random || p != SeatPolicy(o, 1)) {
                error = "--engine scene plays every seat after the first at one computer level (computer, medium or hard)";
                return std::nullopt;
            }
        }
    }
    if (o.house.teams && o.players != 4) {
        error = "--house teams needs --players 4";
        return std::nullopt;
    }
    // The scene keeps its match in statics: one scene, one thread.
    if (o.engine == Engine::Scene && o.threads > 1) {
        error = "--threads above 1 needs --engine rules";
        return std::nullopt;
    }
    return o;
}

// Depends on nothing but its two arguments, so a match gets the same seed whichever thread plays
// it and in whatever order.
std::uint64_t MatchSeed(std::uint64_t seed, int match) {
    // SplitMix64 of the seed and the match number: neighbouring seeds and matches give unrelated streams.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(match);
    // Unsigned arithmetic wraps, as intended. Shifting and xoring brings high bits down, and the
    // multiplication carries them up again. Each step can be undone because the multipliers are
    // odd, so two different matches under one seed cannot end up with the same result.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace sim
