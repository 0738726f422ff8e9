/*
 * Maps a progress value, clamped to 0..1, to an eased one by a closed formula per curve, without
 * any state.
 */
#include "engine/easing.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Four parabolas joined end to end, each shifted to its own centre and lifted. For t = 0.5 the
// second applies: t becomes about -0.0455, giving 0.0156 + 0.75 = 0.7656.
float BounceOut(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
    if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Overshoots before settling: t = 0.5 already gives about 1.088.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(std::max(0.0f, 1 - u * u));
        }
        case Ease::OutElastic: {
            if (t <= 0) return 0;
            // The formula would end at about 1.0005, so the end is returned exactly.
            if (t >= 1) return 1;
            constexpr float c4 = 2 * 3.14159265358979f / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::OutBounce: return BounceOut(t);
        case Ease::UpAndDown: return std::sin(t * 3.14159265358979f);
    }
    return t;
}

}  // namespace engine
