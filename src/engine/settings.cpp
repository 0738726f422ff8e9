#include "engine/settings.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/json_reader.h"
#include "engine/small_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A temporary file older than this was left by a save that never finished.
constexpr std::time_t kStaleTemporarySeconds = 60;

fs::path FolderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

// Flushes a folder's entries, so a rename in it survives a power cut. An error (other than a
// file system that cannot sync folders) in `why`.
bool SyncFolder(const fs::path& folder, std::string* why) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::string("cannot open the folder to sync it: ") + std::strerror(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) *why = std::string("cannot sync the folder: ") + std::strerror(errno);
    ::close(fd);
    return ok;
}

// Writes all of `text` to `fd` and flushes it to disk; false with `why` on the first failure.
bool WriteAll(int fd, const std::string& text, std::string* why) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : "the write stopped short";
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

Settings::Settings(fs::path file, Log* log) : file_(std::move(file)), log_(log) { Load(); }

fs::path Settings::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "ludo";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/ludo";
    return fs::path("ludo-data");
}

std::optional<std::string> Settings::TakeNotice() {
    if (notices_.empty()) return std::nullopt;
    std::string notice = std::move(notices_.front());
    notices_.pop_front();
    return notice;
}

void Settings::RemoveStaleTemporaries() {
    std::error_code ec;
    const std::string prefix = file_.filename().string() + ".tmp";
    std::time_t now = std::time(nullptr);
    for (fs::directory_iterator it(FolderOf(file_), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (entry.filename().string().rfind(prefix, 0) != 0) continue;
        struct stat st {};
        // Never into a folder; a link is removed, not what it points at.
        if (::lstat(entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (now - st.st_mtime < kStaleTemporarySeconds) continue;  // perhaps another copy of the game saving now
        ::unlink(entry.c_str());
    }
}

fs::path Settings::MoveAside(std::string* why) {
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    for (int n = 1; n <= 1000; ++n) {
        fs::path aside = file_;
        aside += ".bad-" + std::to_string(stamp) + (n > 1 ? "-" + std::to_string(n) : "");
        // RENAME_NOREPLACE: an earlier copy by that name is never replaced, even by another
        // process moving its own copy at the same moment.
        if (::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            std::string ignored;
            SyncFolder(FolderOf(file_), &ignored);
            return aside;
        }
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without RENAME_NOREPLACE: look first, then rename.
            struct stat st {};
            if (::lstat(aside.c_str(), &st) == 0) continue;
            if (::rename(file_.c_str(), aside.c_str()) == 0) return aside;
        }
        *why = std::strerror(errno);
        return {};
    }
    *why = "too many earlier copies";
    return {};
}

void Settings::Load() {
    RemoveStaleTemporaries();
    SmallFile read = ReadSmallFile(file_, kMaxFileBytes);
    using S = SmallFile::Status;
    if (read.status == S::Missing) return;
    if (read.status == S::Unreadable) {
        // Not known to be bad: keep it for a later run that can read it, and write nothing over it.
        saving_ = false;
        if (log_)
            log_->Warning("Settings file " + file_.string() + " " + read.reason +
                          "; left in place, using defaults for this run (changes will not be saved)");
        notices_.push_back("Settings " + read.reason + ": using defaults for now");
        return;
    }
    std::string problem = read.reason;
    if (read.status == S::Ok) {
        try {
            std::string where = file_.filename().string();
            auto doc = ParseJson(read.text, where);
            if (!doc.is_object()) throw JsonError(where + ": the top level is not an object");
            for (auto& [key, value] : doc.items()) {
                if (value.is_string()) values_[key] = value.get<std::string>();
                else if (value.is_number_integer()) values_[key] = ReadKey<int>(doc, key, where);
                else throw JsonError(where + ": key \"" + key + "\" is neither an integer nor a text");
            }
        } catch (const JsonError& e) {
            values_.clear();
            problem = std::string("is not a valid settings file (") + e.what() + ")";
        }
    }
    if (problem.empty()) return;
    std::string why;
    fs::path aside = MoveAside(&why);
    if (log_)
        log_->Warning("Settings file " + file_.string() + " " + problem + "; " +
                      (aside.empty() ? "moving it aside failed (" + why + ")" : "moved to " + aside.string()) +
                      ", using defaults");
    notices_.push_back("Settings file was damaged: starting from defaults");
}

void Settings::Save() {
    if (file_.empty() || !saving_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value)) doc[key] = *i;
        else doc[key] = std::get<std::string>(value);
    }
    // Texts are kept as given; bytes that are not UTF-8 are written as U+FFFD rather than failing.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::string why;
    bool ok = false;
    if (text.size() > kMaxFileBytes) {
        why = "the settings would take " + std::to_string(text.size()) + " bytes, over the limit of " +
              std::to_string(kMaxFileBytes);
    } else {
        std::error_code ec;
        fs::create_directories(FolderOf(file_), ec);
        // A fresh temporary file (exclusive create with a unique name, so no leftover FIFO, link
        // or folder is ever opened), flushed to disk, then renamed over the file and the folder
        // synced: a crash leaves either the old file or the new one.
        std::string tmp = file_.string() + ".tmp-XXXXXX";
        int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0) {
            why = std::string("cannot create a file in ") + FolderOf(file_).string() + ": " + std::strerror(errno);
        } else {
            ok = WriteAll(fd, text, &why);
            if (::close(fd) != 0 && ok) {
                why = std::strerror(errno);
                ok = false;
            }
            if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) {
                why = std::strerror(errno);
                ok = false;
            }
            if (ok) ok = SyncFolder(FolderOf(file_), &why);
            else ::unlink(tmp.c_str());
        }
    }
    if (!ok && lastWriteOk_) {
        if (log_) log_->Error("Settings could not be saved to " + file_.string() + " (" + why + ")");
        notices_.push_back("Settings could not be saved (" + why + ")");
    }
    lastWriteOk_ = ok;
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void Settings::SetInt(const std::string& key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(value)) return;
    values_[key] = value;
    Save();
}

void Settings::SetString(const std::string& key, const std::string& value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(value)) return;
    values_[key] = value;
    Save();
}

void Settings::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Save();
}

}  // namespace engine
