/*
 * Scales the play area and background to the screen, and shakes a target around its resting
 * position. TriggerShake starts two independent timers: the shake that Update counts down, and the
 * delayed call that reports the failure. CancelShake stops both.
 */
#include "shell/shake_behavior.h"

#include <algorithm>
#include <sstream>

ShakeBehavior::ShakeBehavior() {
    // Invoke and CancelInvoke find the method by this text, so all three must match.
    DefineMethod("ChallengeFailed", [this] { ChallengeFailed(); });
}

void ShakeBehavior::Start() { FitToScreen(); }

void ShakeBehavior::OnScreenSizeChanged() { FitToScreen(); }

void ShakeBehavior::FitToScreen() {
    engine::GameObject* parent = parentTransform.get();
    engine::GameObject* background = Background.get();
    // The scales are read once, before the first fit changes them; reading them again would
    // multiply one fit by the next.
    if (!baseKnown_) {
        parentBaseScale_ = parent ? parent->localScale.x : 1;
        backgroundBaseScale_ = background ? background->localScale.x : 1;
        baseKnown_ = true;
    }
    const engine::Vec2 screen = platform().ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;  // a minimised window has no shape to fit
    const float aspect = screen.x / screen.y;
    // With a base scale of 1, a 1080 x 2400 screen has the ratio 0.45 and gives about 0.80.
    const float c = parentBaseScale_ * aspect / kReferenceAspect;
    std::ostringstream line;
    line << "Scale X =>" << c;
    log().Info(line.str());
    // The play area is never scaled above 1, but the background is: at 768 x 1024 the ratio 0.75
    // gives about 1.33 for the background only.
    if (parent) parent->localScale = engine::Vec3::Uniform(std::min(c, 1.0f));
    const float g = backgroundBaseScale_ * aspect / kReferenceAspect;
    if (background) background->localScale = {g, 1, g};
}

void ShakeBehavior::OnEnable() {
    if (engine::GameObject* target = transformToShake.get()) initialPosition = target->localPosition;
}

void ShakeBehavior::Update() {
    engine::GameObject* target = transformToShake.get();
    if (!target) return;
    if (shakeDuration > 0) {
        // The offset is added to the resting position, not the current one, so the shake cannot
        // drift.
        target->localPosition = initialPosition + random().InsideUnitSphere() * shakeMagnitude;
        // At the default damping of 2, a duration of 1 lasts about half a second, so the board is
        // still again before the failure is declared.
        shakeDuration -= static_cast<float>(time().deltaTime) * dampingSpeed;
    } else {
        shakeDuration = 0;
        target->localPosition = initialPosition;
    }
}

void ShakeBehavior::TriggerShake() {
    shakeDuration = 1;
    Invoke("ChallengeFailed", kFailureDelaySeconds);
}

void ShakeBehavior::ChallengeFailed() {
    if (onFailed) onFailed();
}

void ShakeBehavior::CancelShake() {
    CancelInvoke("ChallengeFailed");
    shakeDuration = 0;
    if (engine::GameObject* target = transformToShake.get()) target->localPosition = initialPosition;
}
