#include "art/canvas.h"
#include "art/pictures.h"

namespace art {

engine::Color SeatColour(int colourIndex) {
    // Warm, slightly soft versions of the four Ludo colours; they read well on white and on each other.
    static const Color kColours[4] = {Rgb(0xE8413C), Rgb(0x2FB45A), Rgb(0xF5BE1E), Rgb(0x2D8CEB)};
    return kColours[((colourIndex % 4) + 4) % 4];
}

}  // namespace art
