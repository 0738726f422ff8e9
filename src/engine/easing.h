#pragma once
// The standard easing curves, t in [0, 1] -> eased progress (1 at t = 1).
namespace engine {

enum class Ease { Linear, OutBack, OutCirc, OutElastic, OutBounce };

float Evaluate(Ease ease, float t);

}  // namespace engine
