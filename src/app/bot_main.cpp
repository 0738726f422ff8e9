// ludo-bot: headless players for tests and load: rooms created and joined on ludo-servers,
// played with a policy, every state checked against a replay under the rules.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "online/bot.h"

namespace {

// Printed unchanged by --help. The ranges quoted here are enforced separately by the checks in
// main, so a changed limit has to be edited in both places.
constexpr const char* kHelp = R"(ludo-bot: players for ludo-server, for tests and load (docs/online.md)

  ludo-bot --server ws://HOST:PORT/ --rooms N --seats 2..4 --policy computer|first|random --seed S
    --server URL       a server to play on; give several (or a comma list) and each
                       connection picks one, and another when its connection drops
    --rooms N          rooms to play at the same time (default 1)
    --seats A..B       each room's seats, drawn from A..B (or one number; default 4)
    --computers K      computer seats in each room (default 0: every seat a bot connection)
    --quick            the quick rule set
    --policy P         how a bot picks among movable tokens: computer (the game's chain),
                       first, random (default computer)
    --seed S           the bots' random seed: client seeds, seats, random picks (default 1)
    --rate R           actions a second in each room (default 10); each connection keeps
                       to 15 a second, as a server closes one that sends more than 20
    --timeout SEC      give up after SEC seconds (default 600)
    --log-dir DIR      save each finished match's log there (for `ludo-server verify`)
    --duration SEC     a load run: stop after SEC seconds, rooms finished or not
    --latency-file F   write every timing (ms, one a line) to F, for the benchmark
    --quiet            no summary of timings

  Every state received is checked against the bot's own replay of the log under the rules;
  each finished match's dice are verified from the revealed seed. Ends with the line
    rooms finished: F of N, divergences: D
  and exits 0 only when F = N and D = 0 (with --duration: when D = 0).
)";

// Reads a decimal number that must fill the whole text and lie in low..high; on failure *out keeps
// its old value.
bool ReadNumber(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // An empty text leaves end at its terminator, so only the *text test catches it, while "12x"
    // stops at the x and fails on *end. A number too big for long comes back from strtol as the
    // largest long, which the callers' upper limits refuse.
    if (!*text || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

// Takes the vector by non-const reference because nth_element reorders it; that avoids a full sort
// for each percentile.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    // With 200 values, p = 0.5 gives index 100; p = 1.0 gives 200, one past the end, which the cap
    // turns into 199, the largest value.
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

// Exit status: 0 for a good run or --help, 1 for divergences or unfinished rooms, 2 for a bad
// argument or a latency file that cannot be opened.
int main(int argc, char** argv) {
    online::BotOptions o;
    std::string latencyFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Null when the option is the last argument.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Prints the complaint and gives back 2, so that a branch can end main with `return
        // bad(...)`.
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "ludo-bot: %s %s (see --help)\n", a.c_str(), what);
            return 2;
        };
        long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--quick") {
            o.quick = true;
        } else if (a == "--quiet") {
            // Options that take no value must be tested above the !value branch, or they would be
            // refused as the last argument. Every branch after it may use value without a null
            // check.
            o.quiet = true;
        } else if (!value) {
            std::fprintf(stderr, "ludo-bot: unknown argument or missing value: %s (see --help)\n", a.c_str());
            return 2;
        } else if (a == "--server") {
            std::stringstream list(value);
            std::string item;
            // Each item is appended, so repeated --server options and comma lists add up to one
            // list.
            while (std::getline(list, item, ',')) {
                online::ServerAddress url;
                if (!online::ParseServerAddress(item, url) || url.secure) return bad("needs ws://HOST:PORT/");
                o.servers.push_back(url);
            }
            // Steps over the value, so that the loop does not read it as the next option.
            ++i;
        } else if (a == "--rooms") {
            if (!ReadNumber(value, 1, 100000, &n)) return bad("needs a number, 1 to 100000");
            o.rooms = static_cast<int>(n);
            ++i;
        } else if (a == "--seats") {
            const std::string v = value;
            // For a single number dots is npos, and substr(0, npos) is then the whole text: "3"
            // gives low = high = 3.
            const size_t dots = v.find("..");
            long low = 0, high = 0;
            // The low end has to be read first, because it is the lower limit for the high end:
            // "2..4" passes and "4..2" is refused.
            if (!ReadNumber(v.substr(0, dots).c_str(), 2, 4, &low) ||
                !ReadNumber(dots == std::string::npos ? v.c_str() : v.substr(dots + 2).c_str(), low, 4, &high))
                return bad("needs 2 to 4, or a range such as 2..4");
            o.seatsLow = static_cast<int>(low);
            o.seatsHigh = static_cast<int>(high);
            ++i;
        } else if (a == "--computers") {
            if (!ReadNumber(value, 0, 3, &n)) return bad("needs 0 to 3");
            o.computers = static_cast<int>(n);
            ++i;
        } else if (a == "--policy") {
            const std::string v = value;
            if (v == "computer") o.policy = online::BotPolicy::Computer;
            else if (v == "first") o.policy = online::BotPolicy::First;
            else if (v == "random") o.policy = online::BotPolicy::Random;
            else return bad("needs computer, first or random");
            ++i;
        } else if (a == "--seed") {
            // Parsed apart from ReadNumber, since strtoull takes values larger than a long can
            // hold.
            char* end = nullptr;
            o.seed = std::strtoull(value, &end, 10);
            if (!*value || *end) return bad("needs a whole number");
            ++i;
        } else if (a == "--rate") {
            char* end = nullptr;
            o.movesPerSecond = std::strtod(value, &end);
            if (!*value || *end || o.movesPerSecond <= 0 || o.movesPerSecond > 1000) return bad("needs more than 0, at most 1000");
            ++i;
        } else if (a == "--timeout") {
            if (!ReadNumber(value, 1, 86400, &n)) return bad("needs seconds, 1 to 86400");
            o.timeoutSeconds = static_cast<int>(n);
            ++i;
        } else if (a == "--duration") {
            if (!ReadNumber(value, 1, 86400, &n)) return bad("needs seconds, 1 to 86400");
            // A value above 0 also changes how the exit status is worked out at the end.
            o.durationSeconds = static_cast<int>(n);
            ++i;
        } else if (a == "--latency-file") {
            latencyFile = value;
            ++i;
        } else if (a == "--log-dir") {
            o.logDir = value;
            ++i;
        } else {
            std::fprintf(stderr, "ludo-bot: unknown argument %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    // Can only be tested after the loop, as options come in any order.
    if (o.servers.empty()) {
        std::fprintf(stderr, "ludo-bot: --server ws://HOST:PORT/ is needed (see --help)\n");
        return 2;
    }
    // Thousands of connections need more descriptors than the usual soft limit.
    rlimit lim{};
    // A process may raise its soft limit up to the hard one without privileges. This has to happen
    // before RunBots; if it fails, the run goes on with the old limit.
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    online::BotReport r = online::RunBots(o);
    // Written before the summary, because Percentile reorders latencyMs and the file would
    // otherwise lose the order RunBots returned.
    if (!latencyFile.empty()) {
        std::FILE* f = std::fopen(latencyFile.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "ludo-bot: cannot write %s\n", latencyFile.c_str());
            return 2;
        }
        for (double ms : r.latencyMs) std::fprintf(f, "%.4f\n", ms);
        std::fclose(f);
    }
    if (!o.quiet) {
        std::printf("actions: %ld in %.1f s (%.0f/s), reconnections: %ld\n", r.moves, r.seconds,
                    r.seconds > 0 ? static_cast<double>(r.moves) / r.seconds : 0.0, r.reconnects);
        if (!r.latencyMs.empty())
            std::printf("action -> state at every seat: p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms (%zu timed)\n",
                        Percentile(r.latencyMs, 0.5), Percentile(r.latencyMs, 0.99), Percentile(r.latencyMs, 0.999),
                        Percentile(r.latencyMs, 1.0), r.latencyMs.size());
    }
    // Printed even with --quiet, in the form the help text promises.
    std::printf("rooms finished: %d of %d, divergences: %ld\n", r.finished, r.rooms, r.divergences);
    // Unfinished rooms do not count here: 40 of 50 rooms with no divergence exits 0, but would
    // exit 1 without --duration.
    if (o.durationSeconds > 0) return r.divergences == 0 ? 0 : 1;  // a load run ends on time
    return r.finished == r.rooms && r.divergences == 0 ? 0 : 1;
}
