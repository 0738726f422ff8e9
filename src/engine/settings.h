#pragma once
// The persistent settings store: integers and texts by key, kept in one JSON file that is
// rewritten atomically on every change. A file that cannot be read is moved aside and the game
// starts from defaults.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/log.h"

namespace engine {

class Settings {
public:
    // In-memory only (tests): nothing is read or written.
    Settings() = default;
    // Backed by `file`; loads it now. Problems go to `log` as one line each.
    Settings(std::filesystem::path file, Log* log);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const { return values_.count(key) > 0; }
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    const std::filesystem::path& file() const { return file_; }
    // False after a failed write (the value is still kept in memory for this run).
    bool lastWriteOk() const { return lastWriteOk_; }

    // The default data folder: $XDG_DATA_HOME/ludo, else ~/.local/share/ludo, else ./ludo-data.
    static std::filesystem::path DefaultDataDir();

private:
    using Value = std::variant<int, std::string>;
    void Load();
    void Save();

    std::map<std::string, Value> values_;
    std::filesystem::path file_;
    Log* log_ = nullptr;
    bool lastWriteOk_ = true;
};

}  // namespace engine
