// The replay-script parser on any bytes: a script, or an error with a line number and a message
// that is safe to print (no control bytes reach the terminal). Repeat blocks stay within the
// nesting limit and touch points are finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/sdl/script.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckSteps(const std::vector<sdl::ScriptStep>& steps, size_t depth) {
    Check(depth <= sdl::kMaxRepeatDepth);
    for (const auto& step : steps) {
        Check(step.line >= 1);
        Check(std::isfinite(step.seconds) && step.seconds >= 0);
        Check(std::isfinite(step.point.x) && std::isfinite(step.point.y));
        if (step.action == sdl::ScriptStep::Action::Repeat) {
            Check(step.count >= 1);
            CheckSteps(step.body, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sdl::ScriptError error;
    auto script = sdl::ParseScript(text, &error);
    if (script) {
        CheckSteps(script->steps, 0);
        return 0;
    }
    Check(error.line >= 1);
    for (unsigned char c : error.Describe("fuzz.script")) Check(c >= 0x20 && c != 0x7F);
    return 0;
}
