#pragma once
// Reading and checking the level file. Every fault is one line that names the file, the level
// (by its place in the file, counted from 1) and the key.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "challenge/challenge_records.h"

namespace challenge {

struct LevelFileReading {
    Challanges levels;                // empty when the file has a fault
    std::vector<std::string> faults;  // one line each; empty when the file is good
    bool ok() const { return faults.empty(); }
};

// Parses and checks `text`; `source` names the file in the fault lines. A file with any fault
// gives no levels at all: a half-read level list would shift progress and stars.
LevelFileReading ReadLevelFile(const std::string& text, const std::string& source);

// The rules a level must keep to have a defined play (positions on the path, plus and minus ends
// and chains, shared squares, budget and goal). Appends one line per fault; `where` starts each.
void CheckLevel(const Challange& level, int place, const std::string& where, std::vector<std::string>& faults);

// Reads a level file from disk: only a regular file of at most kMaxLevelFileBytes. Nothing and a
// one-line reason in `why` when it cannot be read.
inline constexpr std::size_t kMaxLevelFileBytes = 4 * 1024 * 1024;
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string* why);

// The level file built into the game.
const std::string& BuiltInLevelFile();
inline constexpr const char* kBuiltInLevelFileName = "levels/levels.json";

}  // namespace challenge
