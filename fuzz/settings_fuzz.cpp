// The settings loader on any bytes: the file either loads, and then a save writes a file that
// loads back to the same values, or it is moved aside with one line and defaults are used.
// Nothing may crash, throw, leak or hang.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/settings.h"
#include "fuzz_folder.h"

namespace fs = std::filesystem;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool MovedAside(const fs::path& folder) {
    for (auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("settings.json.bad-", 0) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = fuzz::ScratchFolder();
    fs::path file = folder / "settings.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::Log log;
    engine::Settings loaded(file, &log);
    if (!fs::exists(file)) {
        // Refused: moved aside, said once, nothing kept.
        Check(MovedAside(folder));
        Check(log.lines().size() == 1);
        Check(loaded.TakeNotice().has_value());
    } else {
        // Accepted: it is a JSON object of integers and texts, and each reads back as it was.
        Check(log.lines().empty());
        auto doc = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size));
        loaded.SetString("fuzz-probe", "written");  // forces a save of everything loaded
        // (A save is refused only when the rewritten file would pass the size limit.)
        if (!loaded.lastWriteOk() && size > engine::Settings::kMaxFileBytes / 4) {
            fuzz::EmptyScratchFolder();
            return 0;
        }
        Check(loaded.lastWriteOk());
        engine::Settings again(file, &log);
        Check(log.lines().empty());
        for (auto& [key, value] : doc.items()) {
            if (key == "fuzz-probe") continue;
            if (value.is_string()) Check(again.GetString(key, "-") == value.get<std::string>());
            else Check(again.GetInt(key, -1) == value.get<int>() && again.GetInt(key, 1) == value.get<int>());
        }
        Check(again.GetString("fuzz-probe") == "written");
    }
    fuzz::EmptyScratchFolder();
    return 0;
}
