// STAND-IN for the own pictures' import until the real one (picture_import.cpp) is merged: PNG only, a plain scale.
#include "kit/picture/picture_import.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/draw/png_io.h"

namespace kit {
namespace {

constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;
constexpr int kMinSide = 64;
// Counted in decimal millions, unlike the file limit above, which is 67108864 bytes. A picture of
// 8000 x 8000 is exactly at the limit and passes.
constexpr long long kMaxPixels = 64LL * 1000 * 1000;

ImportedPicture Refused(PictureRefusal why)
{
    ImportedPicture out;
    out.refusal = why;
    return out;
}

// PNG stores its numbers with the highest byte first. Each byte is widened to unsigned before its
// shift, since a plain int would have its sign bit touched by a high byte moved up 24 places.
std::uint32_t Big32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The size from the PNG header, before anything is decoded.
PictureRefusal CheckHeader(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature (8) and the whole IHDR chunk: length (4), type (4), data (13) and
    // checksum (4). That puts the type at 12, the width at 16 and the height at 20.
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return PictureRefusal::Unreadable;
    }
    const long long w = Big32(bytes.data() + 16);
    const long long h = Big32(bytes.data() + 20);
    // The sides are tested before their product, and too large goes before too small: a strip over
    // the limit one way and under 64 the other is refused as too large.
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxPixels) return PictureRefusal::TooLarge;
    if (w < kMinSide || h < kMinSide) return PictureRefusal::TooSmall;
    return PictureRefusal::None;
}

// The place libpng has reached in the file's bytes, which are borrowed and must outlive the
// decoding. `at` stays within the size, so the subtraction in ReadBytes cannot wrap.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in DecodePng, so the copy below runs only
    // when enough bytes are left.
    if (reader->bytes.size() - reader->at < count) png_error(png, "truncated");
    std::memcpy(out, reader->bytes.data() + reader->at, count);
    reader->at += count;
}

// Any PNG as 8-bit RGBA rows.
bool DecodePng(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* rgba, int* width, int* height)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    Reader reader{bytes};
    std::vector<png_bytep> rows;
    // An error in any libpng call below comes back here. The reader and the rows are declared
    // above this point, so the jump does not leave their scope and they are destroyed on the
    // return.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, &ReadBytes);
    png_read_info(png, info);
    // Together these settings bring every kind of PNG to four bytes a pixel: palettes, low depths
    // and transparent colours are expanded, 16-bit samples cut to 8, grey spread over RGB, and an
    // opaque alpha added where there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // This has to follow the settings above, which it puts into effect: the rows set up below
    // count on four bytes a pixel.
    png_read_update_info(png, info);
    *width = static_cast<int>(png_get_image_width(png, info));
    *height = static_cast<int>(png_get_image_height(png, info));
    rgba->assign(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 4, 0);
    rows.resize(static_cast<std::size_t>(*height));
    for (int y = 0; y < *height; ++y) rows[static_cast<std::size_t>(y)] = rgba->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(*width) * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Nothing is buffered, so there is nothing to do, but libpng needs the function: its default would
// treat the vector as a FILE.
void Flush(png_structp) {}

bool EncodeRgb(const std::vector<std::uint8_t>& rgb, int width, int height, std::vector<std::uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error while writing ends here, perhaps with part of a file in *out, so the caller
    // must not use it after false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, &WriteBytes, &Flush);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Two FNV-1a hashes of the pixels, 128 bits in all.
std::string NameOf(const std::vector<std::uint8_t>& rgb)
{
    std::uint64_t a = 0xcbf29ce484222325ULL;
    // The same start value with its halves swapped. With the 0x5b added to each byte below, it
    // makes the second hash differ from the first.
    std::uint64_t b = 0x84222325cbf29ce4ULL;
    for (std::uint8_t v : rgb) {
        a = (a ^ v) * 0x100000001b3ULL;
        b = (b ^ (v + 0x5bu)) * 0x100000001b3ULL;
    }
    // 32 digits and the closing zero. Each half is padded to 16 digits, so the name's length is
    // fixed.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return text;
}

}  // namespace

const char* PictureRefusalWord(PictureRefusal refusal)
{
    switch (refusal) {
    case PictureRefusal::None: return "";
    case PictureRefusal::Unreadable: return "unreadable";
    case PictureRefusal::Unopenable: return "unopenable";
    case PictureRefusal::TooLarge: return "too-large";
    case PictureRefusal::TooSmall: return "too-small";
    }
    return "";
}

ImportedPicture ImportPictureFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Refused(PictureRefusal::Unopenable);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    bool failed = false;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + n);
        // Stopping here keeps at most one buffer more than the limit in memory, however long the
        // file is. The refusal waits until the file is closed.
        if (bytes.size() > kMaxFileBytes) break;
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes takes a second read, which gives 0.
        if (n < sizeof buffer) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (failed) return Refused(PictureRefusal::Unopenable);
    if (bytes.size() > kMaxFileBytes) return Refused(PictureRefusal::TooLarge);
    return ImportPictureBytes(bytes);
}

ImportedPicture ImportPictureBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > kMaxFileBytes) return Refused(PictureRefusal::TooLarge);
    // The header goes first because DecodePng allocates by its size: the pixel limit keeps that
    // buffer to 256000000 bytes.
    if (const PictureRefusal header = CheckHeader(bytes); header != PictureRefusal::None) return Refused(header);
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    if (!DecodePng(bytes, &rgba, &w, &h)) return Refused(PictureRefusal::Unreadable);
    return ImportPicturePixels(w, h, rgba);
}

ImportedPicture ImportPicturePixels(int width, int height, std::span<const std::uint8_t> rgba)
{
    if (width > kMaxImageSide || height > kMaxImageSide || static_cast<long long>(width) * height > kMaxPixels) {
        return Refused(PictureRefusal::TooLarge);
    }
    // Past this test both sides are at least 64, so the divisions by `den` below cannot meet a
    // zero.
    if (width < kMinSide || height < kMinSide) return Refused(PictureRefusal::TooSmall);
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return Refused(PictureRefusal::Unreadable);
    }
    // Cover 640 x 480 and cut the middle, nearest pixel (the real import filters properly); over
    // white, so the picture is opaque.
    const long long W = kOwnPictureWidth;
    const long long H = kOwnPictureHeight;
    // Scale = max(W / width, H / height), kept as a fraction num / den.
    long long num = W;
    long long den = width;
    // Compares H / height with W / width by multiplying across, so nothing is rounded. For 1000 x
    // 500, 480000 is more than 320000 and the scale is 480 / 500; for 800 x 800 it stays 640 /
    // 800.
    if (H * width > W * height) {
        num = H;
        den = height;
    }
    // One side comes out exact and the other at least as large as needed, so neither offset is
    // negative. 1000 x 500 becomes 960 x 480 with offsets 160 and 0; 800 x 800 becomes 640 x 640
    // with 0 and 80.
    const long long coverW = width * num / den;
    const long long coverH = height * num / den;
    const long long offX = (coverW - W) / 2;
    const long long offY = (coverH - H) / 2;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(W * H * 3));
    for (long long y = 0; y < H; ++y) {
        const long long sy = std::min<long long>((y + offY) * den / num, height - 1);
        for (long long x = 0; x < W; ++x) {
            // Goes back from the result to the source, rounding down: for 1000 x 500, x = 0 reads
            // column 166 and x = 639 column 832. The minimum holds the index to the last column.
            const long long sx = std::min<long long>((x + offX) * den / num, width - 1);
            const std::uint8_t* p = rgba.data() + (sy * width + sx) * 4;
            std::uint8_t* q = rgb.data() + (y * W + x) * 3;
            // Alpha 255 leaves the colour as it is and alpha 0 gives white. Black at alpha 128
            // becomes 127.
            for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>((p[c] * p[3] + 255 * (255 - p[3])) / 255);
        }
    }
    ImportedPicture out;
    if (!EncodeRgb(rgb, kOwnPictureWidth, kOwnPictureHeight, &out.png)) return Refused(PictureRefusal::Unreadable);
    out.name = NameOf(rgb);
    return out;
}

}  // namespace kit
