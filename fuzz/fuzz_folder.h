#pragma once
// A private scratch folder for one fuzzing process (in memory when /dev/shm is there), emptied
// between inputs and removed when the process ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& ScratchFolder() {
    // Never destroyed: the exit handler below still needs it.
    static const std::filesystem::path* folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                    : std::filesystem::temp_directory_path();
        auto* dir = new std::filesystem::path(base / ("ludo-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return dir;
    }();
    return *folder;
}

inline void EmptyScratchFolder() {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec)) std::filesystem::remove_all(entry, ec);
}

}  // namespace fuzz
