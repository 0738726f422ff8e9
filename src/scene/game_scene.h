#pragma once
// The whole game scene: the shell objects, the classic play area, the menus and the controllers
// that tie them together. Used by the app and by the tests.
#include "engine/engine.h"

namespace scene {

void BuildGameScene(engine::Scene& scene);

}  // namespace scene
