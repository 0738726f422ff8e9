// The kept-match reader on any bytes: a text is either refused with a JsonError, or read into a
// snapshot that is then judged against the board's rules and the built-in levels; a snapshot that
// passes writes a text that reads back to the same snapshot. Nothing may crash, throw anything
// else, leak or hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "challenge/level_file.h"
#include "engine/json_reader.h"
#include "resume/snapshot.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const Challanges& Levels() {
    static const Challanges levels =
        challenge::ReadLevelFile(challenge::BuiltInLevelFile(), challenge::kBuiltInLevelFileName).levels;
    return levels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    resume::Snapshot snapshot;
    try {
        snapshot = resume::FromJson(text, "resume.json");
    } catch (const engine::JsonError&) {
        return 0;
    }
    const std::optional<std::string> fault =
        snapshot.classic() ? resume::ClassicFault(*snapshot.classic()) : resume::LevelFault(*snapshot.level(), Levels());
    if (fault) {
        Check(!fault->empty());
        return 0;
    }
    Check(!resume::Summary(snapshot).empty());
    Check(resume::FromJson(resume::ToJson(snapshot), "again") == snapshot);
    return 0;
}
