// The desktop game: an SDL window on the game scene (see `ludo --help`).
#include <string>
#include <vector>

#include "platform/sdl/app.h"
#include "scene/game_scene.h"

int main(int argc, char** argv) {
    return sdl::RunApp(std::vector<std::string>(argv + 1, argv + argc), [](const sdl::AppOptions& options) {
        return scene::GameSceneBuilder(scene::GameContentFor(options.levelsFile, options.debugDice));
    });
}
