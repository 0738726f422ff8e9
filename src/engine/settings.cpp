#include "engine/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

Settings::Settings(fs::path file, Log* log) : file_(std::move(file)), log_(log) { Load(); }

fs::path Settings::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "ludo";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/ludo";
    return fs::path("ludo-data");
}

void Settings::Load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::string problem;
    {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream text;
        if (!in || !(text << in.rdbuf())) {
            problem = "cannot be read";
        } else {
            try {
                auto doc = nlohmann::json::parse(text.str());
                if (!doc.is_object()) throw std::runtime_error("top level is not an object");
                for (auto& [key, value] : doc.items()) {
                    if (value.is_number_integer()) {
                        auto wide = value.get<long long>();
                        if (wide < INT_MIN || wide > INT_MAX) throw std::runtime_error("key \"" + key + "\" is out of range");
                        values_[key] = static_cast<int>(wide);
                    }
                    else if (value.is_string()) values_[key] = value.get<std::string>();
                    else throw std::runtime_error("key \"" + key + "\" is neither an integer nor a text");
                }
            } catch (const std::exception& e) {
                values_.clear();
                problem = std::string("is not a valid settings file (") + e.what() + ")";
            }
        }
    }
    if (problem.empty()) return;
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    fs::path aside = file_;
    aside += ".bad-" + std::to_string(stamp);
    fs::rename(file_, aside, ec);
    if (log_)
        log_->Warning("Settings file " + file_.string() + " " + problem + "; moved to " + aside.string() +
                      (ec ? " failed (" + ec.message() + ")" : "") + ", using defaults");
}

void Settings::Save() {
    if (file_.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value)) doc[key] = *i;
        else doc[key] = std::get<std::string>(value);
    }
    std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    fs::create_directories(file_.parent_path().empty() ? fs::path(".") : file_.parent_path(), ec);
    fs::path tmp = file_;
    tmp += ".tmp";
    // Temp file, flush to disk, rename: a crash leaves either the old file or the new one.
    bool ok = false;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const char* p = text.data();
        size_t left = text.size();
        ok = true;
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n <= 0) { ok = false; break; }
            p += n;
            left -= static_cast<size_t>(n);
        }
        if (ok && ::fsync(fd) != 0) ok = false;
        if (::close(fd) != 0) ok = false;
        if (ok) {
            fs::rename(tmp, file_, ec);
            ok = !ec;
        }
        if (!ok) fs::remove(tmp, ec);
    }
    if (!ok && lastWriteOk_ && log_) log_->Error("Settings could not be saved to " + file_.string());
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
