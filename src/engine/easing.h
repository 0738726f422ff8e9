#pragma once
// The standard easing curves, t in [0, 1] -> eased progress (1 at t = 1), and UpAndDown, which goes
// out to the target and back (0 at t = 1): looped, it bobs without a jump.
namespace engine {

enum class Ease { Linear, OutBack, OutCirc, OutElastic, OutBounce, UpAndDown };

float Evaluate(Ease ease, float t);

}  // namespace engine
