// PNG reading (libpng's simplified API) and deterministic PNG writing.
#include "kit/draw/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace kit {

bool ReadPng(const char* path, std::vector<std::uint32_t>* pixels, int* width, int* height,
             bool* hasAlpha)
{
    if (path == nullptr || pixels == nullptr || width == nullptr || height == nullptr) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        png_image_free(&image);
        return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    pixels->resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels->size(); ++i) {
        const std::uint8_t* p = &bytes[i * 4];
        (*pixels)[i] = (static_cast<std::uint32_t>(p[3]) << 24) |
                       (static_cast<std::uint32_t>(p[0]) << 16) |
                       (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    }
    *width = w;
    *height = h;
    if (hasAlpha != nullptr) *hasAlpha = alpha;
    return true;
}

namespace {

// Kept apart from WritePng so that nothing with a destructor lives in the frame
// that libpng may longjmp back into.
bool WriteRows(std::FILE* file, png_bytep* rows, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, 0);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const char* path, const std::uint32_t* pixels, int width, int height)
{
    if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
        width > kMaxImageSide || height > kMaxImageSide)
        return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &bytes[static_cast<std::size_t>(y) * width * 3];
        rows[static_cast<std::size_t>(y)] = row;
        const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = static_cast<std::uint8_t>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(src[x]);
        }
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = WriteRows(file, rows.data(), width, height);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path);
        return false;
    }
    return true;
}

}  // namespace kit
