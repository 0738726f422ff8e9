#include "platform/sdl/game_builder.h"

#include "platform/sdl/desktop_services.h"
#include "scene/game_scene.h"

namespace sdl {

SceneBuilder DesktopGameBuilder(const AppOptions& options) {
    SceneBuilder build = scene::GameSceneBuilder(scene::GameContentFor(options.levelsFile, options.debugDice));
    return [build](engine::Scene& scene) {
        build(scene);
        UseDesktopServices(scene);
    };
}

}  // namespace sdl
