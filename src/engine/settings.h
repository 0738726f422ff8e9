#pragma once
// The persistent settings store: integers and texts by key, kept in one JSON file that is
// rewritten atomically on every change. A file that was read and found bad (not JSON, not a
// regular file, too large) is moved aside and the game starts from defaults; a file that is there
// but cannot be read (no permission) is left alone and this run keeps its changes in memory.
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/log.h"

namespace engine {

class Settings {
public:
    // A settings file is a few kilobytes; anything above this is refused unread.
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;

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

    // Makes the changes made while it lives one write of the file, when the outermost batch ends:
    // a crash keeps all of them or none.
    class Batch {
    public:
        explicit Batch(Settings& settings) : settings_(settings) { ++settings_.batchDepth_; }
        ~Batch() {
            if (--settings_.batchDepth_ == 0 && settings_.unsaved_) settings_.Save();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Settings& settings_;
    };

    const std::filesystem::path& file() const { return file_; }
    // False after a failed write (the value is still kept in memory for this run).
    bool lastWriteOk() const { return lastWriteOk_; }
    // False when the file is there but could not be read: it is left as it was, so nothing is
    // written over it this run.
    bool saving() const { return saving_; }

    // The next one-line notice for the player about the file (a save that failed, a file that
    // could not be read or was found damaged), each given once; nullopt when none is waiting.
    std::optional<std::string> TakeNotice();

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
    bool saving_ = true;
    int batchDepth_ = 0;
    bool unsaved_ = false;  // changed inside a batch, written when it ends
    std::deque<std::string> notices_;
};

}  // namespace engine
