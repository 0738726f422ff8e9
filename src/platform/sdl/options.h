#pragma once
// The desktop game's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sdl {

struct AppOptions {
    std::filesystem::path dataDir;       // where settings.json lives; empty: the default folder
    std::optional<std::uint64_t> seed;   // none: a fresh seed, logged so the run can be repeated
    int width = 540, height = 1170;      // window (points) or image (pixels)
    bool sizeGiven = false;
    std::string screenshotFile;          // with screenshotAt: render that moment and exit
    double screenshotAt = 0;
    std::string scriptFile;              // replay a script headless and exit
    std::filesystem::path levelsFile;    // another level file to play; empty: the built-in levels
    bool debugDice = false;              // the debug dice panel's face buttons
    std::string room;                    // opens the join panel with this room code (an invitation)
    bool verbose = false;                // every log line to stderr, not only warnings
    bool timing = false;                 // print the time to the first frame shown, then exit
    bool help = false;
};

// nullopt and a one-line `error` for arguments that make no sense.
std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string* error);

std::string UsageLine();
std::string HelpText();

}  // namespace sdl
