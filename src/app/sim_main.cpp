// ludo-sim: plays classic matches headless and prints a summary.
#include <fstream>
#include <iostream>

#include "app/sim_options.h"
#include "app/sim_runner.h"

// Exit status is 2 for bad options or a log file that cannot be opened, 1 when the run throws, and
// 0 otherwise.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = sim::ParseOptions(args, error);
    if (!options) {
        // ParseOptions signals a help request through this exact word, not as a real error.
        if (error == "help") {
            std::cout << sim::Usage() << '\n';
            return 0;
        }
        std::cerr << "ludo-sim: " << error << " (ludo-sim --help shows the usage)\n";
        return 2;
    }
    // Opened before the run, so a bad path fails before any match is played. Without a log file,
    // Run gets a null pointer.
    std::ofstream logFile;
    if (!options->logFile.empty()) {
        logFile.open(options->logFile);
        if (!logFile) {
            std::cerr << "ludo-sim: cannot write the log file " << options->logFile << '\n';
            return 2;
        }
    }
    try {
        auto summary = sim::Run(*options, logFile.is_open() ? &logFile : nullptr);
        sim::PrintSummary(*options, summary, std::cout);
    } catch (const std::exception& e) {
        std::cerr << "ludo-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
