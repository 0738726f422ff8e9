#pragma once
// Saving pictures as PNG files (for screenshots and for looking at the generated art).
#include <string>

#include "engine/sprite.h"

namespace art {

// Writes to a temporary file beside `path`, then renames it, so a reader never sees half a file.
// On failure returns false and, when `error` is given, says why.
// Fast: quick to write, for screenshots; Smallest: for pictures that are downloaded (icons).
enum class PngCompression { Fast, Smallest };
bool WritePng(const engine::Image& image, const std::string& path, std::string* error,
              PngCompression compression = PngCompression::Fast);

}  // namespace art
