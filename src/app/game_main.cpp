// The desktop game: an SDL window on the game scene (see `ludo --help`).
#include <string>
#include <vector>

#include "challenge/level_file.h"
#include "platform/sdl/app.h"
#include "scene/game_scene.h"

namespace {

// The level file the options name, or the built-in one. A file that cannot be read leaves the
// game running: the level screen says so and the classic match stays playable.
scene::GameContent ContentFor(const sdl::AppOptions& options) {
    scene::GameContent content;
    if (options.debugDice) content.challenge.debugDice = true;
    if (!options.levelsFile.empty()) {
        const std::string name = options.levelsFile.string();
        content.challenge.levelFileName = name;
        std::string why;
        if (auto text = challenge::ReadTextFile(options.levelsFile, &why)) content.challenge.levelFileText = std::move(*text);
        else content.challenge.levelFileUnreadable = name + ": " + why;
    }
    return content;
}

}  // namespace

int main(int argc, char** argv) {
    return sdl::RunApp(std::vector<std::string>(argv + 1, argv + argc),
                       [](const sdl::AppOptions& options) { return scene::GameSceneBuilder(ContentFor(options)); });
}
