#pragma once
// Engine colours (floating point, may exceed 1) to SDL's 8-bit colours.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace sdl {

inline Uint8 ToByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Channels saturate at 1 (and at 0 below).
inline SDL_Color ToSdlColour(engine::Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

inline engine::Color Multiply(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace sdl
