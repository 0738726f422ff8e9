// The level-file loader on any bytes: it never crashes or throws, a file it accepts holds only
// levels that keep every limit (so play is defined), and a file it refuses gives no levels and
// one line per fault, each naming the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "challenge/challenge_rules.h"
#include "challenge/level_file.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const challenge::LevelFileReading reading = challenge::ReadLevelFile(text, "fuzz.json");
    if (!reading.ok()) {
        Check(reading.levels.Levels.empty());
        for (const std::string& line : reading.faults) Check(line.rfind("fuzz.json", 0) == 0 && line.find('\n') == std::string::npos);
        return 0;
    }
    Check(!reading.levels.Levels.empty());
    for (size_t i = 0; i < reading.levels.Levels.size(); ++i) {
        const Challange& level = reading.levels.Levels[i];
        std::vector<std::string> faults;
        challenge::CheckLevel(level, static_cast<int>(i) + 1, "again", faults);
        Check(faults.empty());
        // What the rules do with an accepted level stays on the path: every follow-up move ends on it.
        for (const challenge::BoardElement& e : challenge::ElementsOf(level)) {
            const int end = challenge::FollowUpEnd(e.type, e.value, e.position);
            Check(end >= 0 && end <= challenge::kFinalSquare);
        }
    }
    return 0;
}
