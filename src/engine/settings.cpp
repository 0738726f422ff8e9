/*
 * Keeps integers and texts in an in-memory map that is filled once from a JSON file and written
 * back whole after a change. Lookups read only the map, while setters and deletes alter it first
 * and then go through Save, which either writes at once or leaves the write to the end of a batch.
 * Trouble with the file doesn't stop the store from answering: it is logged if there is a log, and
 * queued as a notice for TakeNotice to hand out.
 */
#include "engine/settings.h"

#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "engine/json_reader.h"
#include "engine/small_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A temporary file older than this was left by a save that never finished.
constexpr long kStaleTemporarySeconds = 60;

}  // namespace

Settings::Settings(fs::path file, Log* log) : file_(std::move(file)), log_(log) { Load(); }

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// the relative path "ludo" instead of falling through to HOME.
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

void Settings::Load() {
    RemoveStaleTemporaries(file_, kStaleTemporarySeconds);
    SmallFile read = ReadSmallFile(file_, kMaxFileBytes);
    using S = SmallFile::Status;
    // No file is not a problem: the map stays empty and saving_ stays true, so the first change
    // can write one.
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
            // Drops the keys stored before the bad one. With {"a": 1, "b": true}, "a" is already
            // in the map when "b" throws, and keeping it would mix loaded values with defaults.
            values_.clear();
            problem = std::string("is not a valid settings file (") + e.what() + ")";
        }
    }
    if (problem.empty()) return;
    std::string why;
    // Unlike the unreadable case, saving_ stays true, so the next change writes a new file under
    // the original name.
    fs::path aside = MoveFileAside(file_, &why);
    if (log_)
        log_->Warning("Settings file " + file_.string() + " " + problem + "; " +
                      (aside.empty() ? "moving it aside failed (" + why + ")" : "moved to " + aside.string()) +
                      ", using defaults");
    notices_.push_back("Settings file was damaged: starting from defaults");
}

void Settings::Save() {
    // Two SetInt calls inside a batch only set unsaved_ twice; the outermost Batch calls Save
    // again once the depth is back to 0, giving one write.
    if (batchDepth_ > 0) {
        unsaved_ = true;
        return;
    }
    unsaved_ = false;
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
    // Load passes the same limit to its read, so a larger file would be refused on the next run;
    // the previous file is kept instead.
    if (text.size() > kMaxFileBytes) {
        why = "the settings would take " + std::to_string(text.size()) + " bytes, over the limit of " +
              std::to_string(kMaxFileBytes);
    } else {
        ok = WriteFileAtomically(file_, text, &why);
    }
    // Reports only the first of a run of failures: fail, fail, success, fail gives two notices.
    if (!ok && lastWriteOk_) {
        if (log_) log_->Error("Settings could not be saved to " + file_.string() + " (" + why + ")");
        notices_.push_back("Settings could not be saved (" + why + ")");
    }
    lastWriteOk_ = ok;
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // No conversion between types: a key holding the text "5" yields the default here.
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
    // Variants are equal only if type and value both match, so setting 5 over the text "5" still
    // counts as a change and is saved.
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
    // erase returns 0 for an unknown key, which then costs no write.
    if (values_.erase(key)) Save();
}

}  // namespace engine
