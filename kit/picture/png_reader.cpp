// Reading a player's PNG of any colour type and depth (palette, grey, alpha, 16 bits, transparency, interlace) into 8-bit RGB or RGBA.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "kit/picture/decoded_picture.h"
#include "kit/picture/picture_limits.h"

namespace kit {
namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void ReadInput(png_structp png, png_bytep to, png_size_t size)
{
    Input* in = static_cast<Input*>(png_get_io_ptr(png));
    if (size > in->size - in->at) png_error(png, "truncated");
    std::memcpy(to, in->data + in->at, size);
    in->at += size;
}

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warn(png_structp, png_const_charp) {}

// Chunks the game never looks at, skipped unread (text and colour profiles may be large or compressed).
const png_byte kIgnoredChunks[] = {'i', 'C', 'C', 'P', '\0', 'z', 'T', 'X', 't', '\0', 'i', 'T', 'X', 't', '\0',
                                   't', 'E', 'X', 't', '\0', 's', 'P', 'L', 'T', '\0'};

// Plain data only in this frame: libpng longjmps back into it. The result's refusal says how it went.
void Decode(Input* in, DecodedPicture* picture, AllocatePixelsFn allocate)
{
    picture->refusal = PictureRefusal::Unreadable;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    if (png == nullptr) return;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_set_read_fn(png, in, ReadInput);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                static_cast<int>(sizeof kIgnoredChunks / 5));
    png_set_chunk_malloc_max(png, 8 << 20);
    png_set_chunk_cache_max(png, 1000);
    png_read_info(png, info);
    const PictureRefusal size = CheckPictureSize(png_get_image_width(png, info), png_get_image_height(png, info));
    if (size != PictureRefusal::None) {
        picture->refusal = size;
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    // Everything to 8-bit RGB, with alpha when there is any.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if ((channels != 3 && channels != 4) || png_get_bit_depth(png, info) != 8 ||
        png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * channels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::uint8_t* pixels = allocate(picture, stride * height);
    if (pixels == nullptr) {
        picture->refusal = PictureRefusal::TooLarge;
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    // Interlaced passes fill each row in place, so the rows are read straight into the picture.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) png_read_row(png, pixels + stride * y, nullptr);
    // The end too: a file cut short after its pixels is refused, and an eXIf chunk may come after them.
    png_read_end(png, info);
    png_bytep exif = nullptr;
    png_uint_32 exif_size = 0;
    if (png_get_eXIf_1(png, info, &exif_size, &exif) != 0 && exif != nullptr)
        picture->orientation = ExifOrientation({exif, exif_size});
    picture->width = width;
    picture->height = height;
    picture->channels = channels;
    picture->refusal = PictureRefusal::None;
    png_destroy_read_struct(&png, &info, nullptr);
}

// The size in the header, before libpng, which refuses a side of 0 as a broken file.
PictureRefusal HeaderSize(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return PictureRefusal::None;
    const auto word = [&](std::size_t at) {
        return (static_cast<long long>(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    return CheckPictureSize(word(16), word(20));
}

}  // namespace

DecodedPicture ReadPngPicture(std::span<const std::uint8_t> bytes) noexcept
{
    DecodedPicture picture;
    picture.refusal = HeaderSize(bytes);
    if (picture.refusal != PictureRefusal::None) return picture;
    Input in{bytes.data(), bytes.size(), 0};
    Decode(&in, &picture, AllocatePixels);
    if (picture.refusal != PictureRefusal::None) picture.pixels = {};
    return picture;
}

}  // namespace kit
