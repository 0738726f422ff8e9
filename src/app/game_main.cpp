// The desktop game: an SDL window on the game scene (see `ludo --help`).
#include <string>
#include <vector>

#include "platform/sdl/app.h"
#include "platform/sdl/game_builder.h"

int main(int argc, char** argv) {
    return sdl::RunApp(std::vector<std::string>(argv + 1, argv + argc), sdl::DesktopGameBuilder);
}
