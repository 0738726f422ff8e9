#include "app/sim_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "engine/compat.h"

namespace sim {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = compat::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

const char* Usage() {
    return "usage: ludo-sim [--matches N] [--players 2..4] [--mode classic|quick] [--seed S]\n"
           "                [--policy first|random|computer] [--clock fast|60hz] [--log FILE]";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            error = "help";
            return std::nullopt;
        }
        static const char* const kFlags[] = {"--matches", "--players", "--mode", "--seed", "--policy", "--clock", "--log"};
        if (std::find(std::begin(kFlags), std::end(kFlags), flag) == std::end(kFlags)) {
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
            if (value == "first") o.policy = Policy::First;
            else if (value == "random") o.policy = Policy::Random;
            else if (value == "computer") o.policy = Policy::Computer;
            else { error = "--policy must be first, random or computer"; return std::nullopt; }
        } else if (flag == "--clock") {
            if (value == "fast") o.clocking = Clocking::Fast;
            else if (value == "60hz") o.clocking = Clocking::Hz60;
            else { error = "--clock must be fast or 60hz"; return std::nullopt; }
        } else {
            o.logFile = value;
        }
    }
    return o;
}

}  // namespace sim
