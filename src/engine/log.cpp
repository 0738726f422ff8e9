/*
 * Keeps log lines in a bounded queue, optionally echoing them to stderr, and searches them by
 * fragment.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {

void Log::Write(LogLevel level, std::string line) {
    if (echo_ && level >= echoLevel_) {
        // Indexed by the level's value, so the order must match LogLevel.
        static const char* kNames[] = {"info", "warning", "error"};
        std::fprintf(stderr, "[%s] %s\n", kNames[static_cast<int>(level)], line.c_str());
    }
    lines_.push_back({level, std::move(line)});
    // The oldest line goes first, so Count sees only retained lines.
    if (lines_.size() > kMaxLines) lines_.pop_front();
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int Log::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
