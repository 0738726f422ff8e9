// The desktop game: an SDL window on the game scene (see `ludo --help`).
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/sdl/app.h"
#include "platform/sdl/game_builder.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures and textures come and go in blocks of megabytes: give each block of 128 KB or
    // more its own mapping and hand freed memory back, instead of letting glibc raise its
    // thresholds after the first large free and keep such blocks in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    return sdl::RunApp(std::vector<std::string>(argv + 1, argv + argc), sdl::DesktopGameBuilder);
}
