#pragma once
// The two classic setup panels, both hidden at start: "LocalPanel" (player count and names) and
// "ComputerPanel" (player count and the person's colour), under the layer "OfflineCanvas", which
// also carries the setup menu's controller.
#include "engine/engine.h"

class OfflineMainMenuCanvas;

namespace scene {

struct SetupPanels {
    engine::GameObject* layer = nullptr;  // shown when a panel opens, hidden when a match starts
    engine::GameObject* localPanel = nullptr;
    engine::GameObject* computerPanel = nullptr;
    OfflineMainMenuCanvas* menu = nullptr;  // its rows and option lists are filled; screens are not
};

SetupPanels BuildSetupPanels(engine::GameObject& parent, engine::Vec2 screenSize);

}  // namespace scene
