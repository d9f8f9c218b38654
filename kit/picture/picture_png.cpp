// PNG writing into memory with fixed settings (no time, no text, one compression), so the bytes depend on the pixels alone.
#include "kit/picture/picture_png.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <new>

namespace kit {
namespace {

// Encodes RGB rows as a PNG into a growing vector. EncodePicturePng owns the vector and lends it
// to WriteRows through this struct, which libpng hands back to Append for each piece of output. An
// error in libpng jumps back into WriteRows, which frees the structs and reports failure.
struct Output {
    std::vector<std::uint8_t>* bytes;
    bool failed;
};

void Append(png_structp png, png_bytep data, png_size_t size)
{
    Output* out = static_cast<Output*>(png_get_io_ptr(png));
    try {
        out->bytes->insert(out->bytes->end(), data, data + size);
    } catch (...) {
        out->failed = true;
        png_error(png, "out of memory");
    }
}

// Must exist though it does nothing: given a null flush function, libpng falls back to its own,
// which treats the io pointer as a FILE*.
void Flush(png_structp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warn(png_structp, png_const_charp) {}

// Plain data only in this frame: libpng longjmps back into it.
bool WriteRows(Output* out, const std::uint8_t* rgb, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // A null info short-circuits before setjmp; a later jump from Fail makes setjmp return 1, so
    // both cases share this cleanup.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, Append, Flush);
    png_set_compression_level(png, 6);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    // Set explicitly because libpng otherwise picks a strategy according to the filters.
    png_set_compression_strategy(png, 0);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: at width 100, row 2 starts at byte 600.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return !out->failed;
}

}  // namespace

std::vector<std::uint8_t> EncodePicturePng(const std::uint8_t* rgb, int width, int height) noexcept
{
    std::vector<std::uint8_t> bytes;
    Output out{&bytes, false};
    // Drops whatever part of the file was already appended.
    if (!WriteRows(&out, rgb, width, height)) return {};
    return bytes;
}

}  // namespace kit
