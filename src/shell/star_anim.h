#pragma once
// The star pop of the won-level panel, on a star object whose first child is the star image.
#include "engine/engine.h"

class Star_Anim : public engine::Component {
public:
    static constexpr double kResetSeconds = 0.02;
    static constexpr float kTurnDegrees = 120;
    static constexpr double kFadeInSeconds = 0.3;
    static constexpr double kSettleSeconds = 0.2;
    static constexpr float kSwellScale = 1.5f;

    void Star_Animation();
};
