#pragma once
// The app shell's scene objects: the pop-up stack, the effects and the board tables with their
// pictures and colours.
#include "engine/engine.h"
#include "scene/scene_roots.h"

class StackManager;
class EffectsManager;
class GlobalStorage;

namespace scene {

struct ShellObjects {
    StackManager* stackManager = nullptr;
    EffectsManager* effectsManager = nullptr;
    GlobalStorage* globalStorage = nullptr;
};

ShellObjects BuildShell(engine::Scene& scene, const SceneRoots& roots);

}  // namespace scene
