#pragma once
// The phone's back key, the game's only key: every frame in which it went down, it closes the top
// panel, leaves a finished level or match, or asks whether to quit, depending on the screen shown.
#include "engine/engine.h"

class BackKeyHandler : public engine::Component {
public:
    static constexpr const char* kQuitLevelText = "Are you sure you want to Quit this Level ?";
    static constexpr const char* kQuitAppText = "Are you sure you want to Quit ?";

    void Update() override;

private:
    void InChallengeLevel();
    void InClassicMatch();
    void InMenus();
};
