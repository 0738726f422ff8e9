/*
 * Turns the argument list into one set of options in a single pass, then checks the options that
 * depend on each other. Numbers are parsed to their last character or refused. The first problem
 * ends the parse with a message and no options at all, and a repeated option overwrites its
 * earlier value.
 */
#include "platform/sdl/options.h"

#include <charconv>
#include <cmath>

#include "engine/compat.h"

namespace sdl {

namespace {

constexpr int kMinSide = 64, kMaxSide = 8192;

// Accepts the text only when the number uses up all of it: "12" passes, while "12x" stops at the x
// and fails. Callers must not use `out` after a false result.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    auto [end, ec] = compat::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Splits at the first x, so "540x1170" gives 540 and 1170, and "540x1170x2" fails because "1170x2"
// is not one number. Both limits are inclusive. The sides may already be written when the range
// test fails, so the caller has to drop them.
bool ParseSize(std::string_view text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseWhole(text.substr(0, x), w) && ParseWhole(text.substr(x + 1), h) && w >= kMinSide && h >= kMinSide &&
           w <= kMaxSide && h <= kMaxSide;
}

}  // namespace

std::string UsageLine() {
    return "usage: ludo [--data-dir DIR] [--seed N] [--size WxH] [--screenshot FILE --at SECONDS] [--script FILE] "
           "[--levels FILE] [--debug-dice] [--room CODE] [--verbose] [--timing] [--help]";
}

std::string HelpText() {
    return UsageLine() +
           "\n"
           "\n"
           "  --data-dir DIR        folder of the settings file (default: $XDG_DATA_HOME/ludo or ~/.local/share/ludo)\n"
           "  --seed N              seed of the random source; the same seed and input give the same game\n"
           "  --size WxH            window size in points (default 540x1170), or image size in pixels\n"
           "  --screenshot FILE     render the game at the time given by --at to a PNG file and exit\n"
           "  --at SECONDS          game time of the screenshot (the clock runs fast: no waiting)\n"
           "  --script FILE         replay a script of touches, keys and screenshots and exit (docs/script.md)\n"
           "  --levels FILE         play the challenge levels of another level file\n"
           "  --debug-dice          show the debug panel that throws a chosen face in challenge levels\n"
           "  --room CODE           open the online join panel with this room code (the server is the\n"
           "                        online_server setting, never the invitation's)\n"
           "  --verbose             print every log line, not only warnings and errors\n"
           "  --timing              print the time from the start to the first frame shown (or written), then exit\n"
           "\n"
           "Keys: Escape is the back key; the mouse or a touch screen touches.\n";
}

std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string* error) {
    AppOptions o;
    bool atGiven = false;
    // Lets each check report and leave in one statement; the options filled so far are dropped,
    // and a null `error` only loses the message.
    auto fail = [&](std::string message) -> std::optional<AppOptions> {
        if (error) *error = std::move(message) + " (see --help)";
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the value it takes, so the loop does not read that value as an option
        // next. At the end of the list it returns false and leaves `out` as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--timing") {
            o.timing = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !ParseWhole(v, seed)) return fail("--seed needs a whole number of 0 or more");
            o.seed = seed;
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size needs WxH between " + std::to_string(kMinSide) + " and " + std::to_string(kMaxSide) +
                            ", e.g. 540x1170");
            o.sizeGiven = true;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshotFile = v;
        } else if (a == "--at") {
            double at = 0;
            // Number parsing can accept words such as "inf" and "nan", which the finite test turns
            // away; zero is a valid time.
            if (!value(v) || !ParseWhole(v, at) || !std::isfinite(at) || at < 0)
                return fail("--at needs a number of seconds of 0 or more");
            o.screenshotAt = at;
            atGiven = true;
        } else if (a == "--levels") {
            if (!value(v) || v.empty()) return fail("--levels needs a file name");
            o.levelsFile = v;
        } else if (a == "--debug-dice") {
            o.debugDice = true;
        } else if (a == "--room") {
            if (!value(v) || v.empty()) return fail("--room needs a room code");
            o.room = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file name");
            o.scriptFile = v;
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    // Help skips the checks on combinations below, but an argument the loop refused has already
    // failed: "--help --bogus" gives the error, not the help.
    if (o.help) return o;
    // A separate flag is needed because 0 is both the default time and one that can be asked for,
    // so the value alone cannot tell whether --at was there.
    if (!o.screenshotFile.empty() && !atGiven) return fail("--screenshot needs --at SECONDS");
    if (atGiven && o.screenshotFile.empty()) return fail("--at goes with --screenshot FILE");
    if (!o.screenshotFile.empty() && !o.scriptFile.empty())
        return fail("--screenshot and --script do not go together (a script can take screenshots itself)");
    return o;
}

}  // namespace sdl
