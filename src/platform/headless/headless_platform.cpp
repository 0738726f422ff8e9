/*
 * Counts a clip's audible plays by rescanning the recorded list.
 */
#include "platform/headless/headless_platform.h"

namespace platform {

// A name never played gives 0.
int RecordingAudio::HeardCount(const std::string& clip) const {
    int n = 0;
    for (auto& p : played)
        if (p.clip == clip && !p.muted) ++n;
    return n;
}

}  // namespace platform
