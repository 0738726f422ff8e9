#pragma once
// The debug log: every line is kept (up to a limit) so tests can read what the game reported.
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    void Write(LogLevel level, std::string line);
    void Info(std::string line) { Write(LogLevel::Info, std::move(line)); }
    void Warning(std::string line) { Write(LogLevel::Warning, std::move(line)); }
    void Error(std::string line) { Write(LogLevel::Error, std::move(line)); }

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::deque<Line>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }
    // Lines at or above this level are also printed to stderr.
    void SetEcho(bool on, LogLevel minimum = LogLevel::Warning) { echo_ = on; echoLevel_ = minimum; }

private:
    static constexpr size_t kMaxLines = 20000;
    std::deque<Line> lines_;
    bool echo_ = false;
    LogLevel echoLevel_ = LogLevel::Warning;
};

}  // namespace engine
