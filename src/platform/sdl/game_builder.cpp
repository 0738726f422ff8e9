/*
 * Wraps the game scene's builder in one that afterwards adds the desktop services and gives a
 * non-empty room code to the online play object; the room is captured by copy, independent of the
 * options.
 */
#include "platform/sdl/game_builder.h"

#include "platform/sdl/desktop_services.h"
#include "online_game/online_play.h"
#include "scene/game_scene.h"

namespace sdl {

SceneBuilder DesktopGameBuilder(const AppOptions& options) {
    SceneBuilder build = scene::GameSceneBuilder(scene::GameContentFor(options.levelsFile, options.debugDice));
    const std::string room = options.room;
    return [build, room](engine::Scene& scene) {
        build(scene);
        UseDesktopServices(scene);
        if (!room.empty())
            if (auto* online = scene.FindObjectOfType<OnlinePlay>(true)) online->joinAtStart = room;
    };
}

}  // namespace sdl
