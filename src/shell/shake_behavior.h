#pragma once
// Fits the challenge play area and its background to the screen's proportions, and shakes the
// board when a token hits a bomb, declaring the level failed a second later.
#include <functional>

#include "engine/engine.h"

class ShakeBehavior : public engine::Component {
public:
    // Width-to-height ratio of a 480 x 854 screen, at which both objects keep their scale.
    static constexpr float kReferenceAspect = 0.5620609f;
    static constexpr double kFailureDelaySeconds = 1.0;

    engine::ObjRef transformToShake;
    engine::ObjRef parentTransform;
    engine::ObjRef Background;
    float shakeDuration = 0;
    float shakeMagnitude = 0.1f;
    float dampingSpeed = 2;
    engine::Vec3 initialPosition{};
    // Declares the level failed; set by the scene.
    std::function<void()> onFailed;

    ShakeBehavior();
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnScreenSizeChanged() override;

    void TriggerShake();
    void ChallengeFailed();
    // Leaving or restarting a level stops the shake and the failure it would declare.
    void CancelShake();

private:
    void FitToScreen();
    // The scales the scene gave the two objects, which each fit starts from.
    float parentBaseScale_ = 1, backgroundBaseScale_ = 1;
    bool baseKnown_ = false;
};
