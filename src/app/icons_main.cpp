// Writes the browser page's icons, drawn by the game's own code: `ludo-icons FOLDER`.
#include <cstdio>
#include <filesystem>
#include <string>

#include "art/app_icon.h"
#include "art/png.h"

// Exit status is 2 for a wrong argument count and 1 at the first icon that cannot be written.
// Icons written before that one stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ludo-icons FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // With an error code the call does not throw, so a folder that cannot be made shows up as a
    // failed write of the first icon.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const struct {
        const char* name;
        int pixels;
        bool maskable;
    } icons[] = {{"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true},
                 {"apple-touch-icon.png", 180, true}};
    for (const auto& icon : icons) {
        std::string why;
        if (!art::WritePng(art::AppIcon(icon.pixels, icon.maskable), (folder / icon.name).string(), &why,
                           art::PngCompression::Smallest)) {
            std::fprintf(stderr, "ludo-icons: %s\n", why.c_str());
            return 1;
        }
    }
    return 0;
}
