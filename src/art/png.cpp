#include "art/png.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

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

#if LUDO_PNG_ZLIB
namespace {
// The PNG as stb writes it (the same filter for every row, the same zlib stream, one IDAT chunk:
// the same bytes), but each row goes through the compressor as it is filtered, so no filtered
// copy of the whole image and no worst-case output buffer are ever held: a screenshot takes
// the compressed size on top of its pixels instead of twice the pixels.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::FILE* file, const char* tag, const unsigned char* data, size_t length, bool& ok) {
    std::vector<unsigned char> head;
    Put32(head, static_cast<uint32_t>(length));
    head.insert(head.end(), tag, tag + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(tag), 4);
    if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
    std::vector<unsigned char> tail;
    Put32(tail, static_cast<uint32_t>(crc));
    ok = ok && std::fwrite(head.data(), 1, head.size(), file) == head.size();
    ok = ok && (length == 0 || std::fwrite(data, 1, length, file) == length);
    ok = ok && std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

bool WritePngStreamed(const engine::Image& image, const std::string& file, int zlibLevel) {
    const int n = 4, x = image.width, y = image.height, stride = x * n;
    const unsigned char* pixels = image.rgba.data();
    z_stream z{};
    if (deflateInit(&z, zlibLevel) != Z_OK) return false;
    std::vector<unsigned char> compressed, chunk(64 * 1024);
    auto feed = [&](const unsigned char* data, size_t length, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(length);
        int status;
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&z, flush);
            compressed.insert(compressed.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return status != Z_STREAM_ERROR;
    };
    std::vector<signed char> line(static_cast<size_t>(stride));
    bool ok = true;
    for (int j = 0; j < y && ok; ++j) {
        int best = 0, bestEstimate = 0x7fffffff, type;
        for (type = 0; type < 5; ++type) {
            stbiw__encode_png_line(const_cast<unsigned char*>(pixels), stride, x, y, j, n, type, line.data());
            int estimate = 0;
            for (signed char c : line) estimate += std::abs(static_cast<int>(c));
            if (estimate < bestEstimate) {
                bestEstimate = estimate;
                best = type;
            }
        }
        if (type != best) stbiw__encode_png_line(const_cast<unsigned char*>(pixels), stride, x, y, j, n, best, line.data());
        const unsigned char filter = static_cast<unsigned char>(best);
        ok = feed(&filter, 1, Z_NO_FLUSH) && feed(reinterpret_cast<const unsigned char*>(line.data()), line.size(), Z_NO_FLUSH);
    }
    ok = ok && feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (!ok) return false;

    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    ok = std::fwrite(kSignature, 1, 8, out) == 8;
    std::vector<unsigned char> header;
    Put32(header, static_cast<uint32_t>(x));
    Put32(header, static_cast<uint32_t>(y));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA
    PutChunk(out, "IHDR", header.data(), header.size(), ok);
    PutChunk(out, "IDAT", compressed.data(), compressed.size(), ok);
    PutChunk(out, "IEND", nullptr, 0, ok);
    return std::fclose(out) == 0 && ok;
}
}  // namespace
#endif

bool WritePng(const engine::Image& image, const std::string& path, std::string* error, PngCompression compression) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return Fail(error, "cannot write " + path + ": the image is empty or its pixel buffer has the wrong size");
    }
    const std::string temporary = path + ".tmp";
    errno = 0;
#if LUDO_PNG_ZLIB
    const bool written = WritePngStreamed(image, temporary, compression == PngCompression::Smallest ? 9 : 2);
#else
    stbi_write_png_compression_level = compression == PngCompression::Smallest ? 9 : 8;
    const bool written = stbi_write_png(temporary.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
#endif
    if (!written) {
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
