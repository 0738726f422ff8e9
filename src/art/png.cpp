#include "art/png.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if LUDO_PNG_ZLIB
#include <zlib.h>

namespace {
// The PNG's image data through zlib: at level 2 (several times as fast as stb's own compressor,
// which never goes below its level 5, for a file only slightly larger), or at 9 for files that
// are downloaded (the page's icons). stb hands over its compression level as `stbQuality`.
unsigned char* CompressForPng(unsigned char* data, int length, int* outLength, int stbQuality) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));  // stb frees it with STBIW_FREE (free)
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), stbQuality >= 9 ? 9 : 2) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace

#define STBIW_ZLIB_COMPRESS CompressForPng
#endif  // without zlib (the browser build, which writes no screenshots) stb compresses itself
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace art {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool WritePng(const engine::Image& image, const std::string& path, std::string* error, PngCompression compression) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return Fail(error, "cannot write " + path + ": the image is empty or its pixel buffer has the wrong size");
    }
    const std::string temporary = path + ".tmp";
    int stride = image.width * 4;
    stbi_write_png_compression_level = compression == PngCompression::Smallest ? 9 : 8;
    errno = 0;
    if (!stbi_write_png(temporary.c_str(), image.width, image.height, 4, image.rgba.data(), stride)) {
        std::string why = errno != 0 ? std::strerror(errno) : "the PNG encoder failed";
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Fail(error, "cannot write " + temporary + ": " + why);
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Fail(error, "cannot rename " + temporary + " to " + path + ": " + renameError.message());
    }
    return true;
}

}  // namespace art
