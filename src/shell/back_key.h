#pragma once
// The phone's back key, the game's only key: every frame in which it went down, the shown play
// screen handles it (each mode says how, see QuitQuestion's screens); in the menus it closes the
// top panel or asks whether to quit.
#include "engine/engine.h"

class BackKeyHandler : public engine::Component {
public:
    void Update() override;

private:
    void InMenus();
};
