// The desktop game: an SDL window on the game scene (see `ludo --help`).
#include <string>
#include <vector>

#include "platform/sdl/app.h"
#include "platform/sdl/desktop_services.h"
#include "scene/game_scene.h"

int main(int argc, char** argv) {
    return sdl::RunApp(std::vector<std::string>(argv + 1, argv + argc), [](engine::Scene& scene) {
        scene::BuildGameScene(scene);
        sdl::UseDesktopServices(scene);
    });
}
