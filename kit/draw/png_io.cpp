// PNG reading (libpng's simplified API) and deterministic PNG writing.
#include "kit/draw/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kit {

// Converts between PNG files and packed 0xAARRGGBB pixels: a whole file read in one call, a whole
// picture written in one call, and a stream fed slice by slice. In the stream, Feed hands bytes to
// libpng, which calls back through the Stream functions into OnInfo, OnRow and OnEnd of the same
// object; Take then moves the finished pixels out. The writer and the stream meet libpng errors as
// a longjmp, so each sets its jump point before the calls that can fail.
bool ReadPng(const char* path, std::vector<std::uint32_t>* pixels, int* width, int* height,
             bool* hasAlpha)
{
    if (path == nullptr || pixels == nullptr || width == nullptr || height == nullptr) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // From here the image holds libpng's read state, which the early returns below must free; a
    // finished read releases it by itself.
    if (!png_image_begin_read_from_file(&image, path)) return false;
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        png_image_free(&image);
        return false;
    }
    // Must be taken before the next line, which replaces the file's own format with the one wanted
    // for output.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    // At most 16384 * 16384 * 4 = 2^30 bytes, which fits even a 32-bit size_t.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    pixels->resize(static_cast<std::size_t>(w) * h);
    // Packs by shifts, so byte order does not matter: bytes 11 22 33 80 (hex) become 0x80112233.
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
    // Reached a second time when a libpng call below fails. png and info are set before this point
    // and not changed until they are destroyed, so both still hold their values after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Level, strategy and one filter are all fixed, so libpng does not choose any of them itself.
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
    // The row pointers lead into this buffer, so it must not be resized before WriteRows returns.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &bytes[static_cast<std::size_t>(y) * width * 3];
        rows[static_cast<std::size_t>(y)] = row;
        const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // The top byte is dropped: 0xFF102030 is stored as 10 20 30 (hex).
            row[x * 3 + 0] = static_cast<std::uint8_t>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(src[x]);
        }
    }
    // Opened only once the rows are ready, since this empties a file already at the path.
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = WriteRows(file, rows.data(), width, height);
    // Closing flushes buffered data and can itself fail, as on a full disk, so its result counts
    // too. It runs whether or not the rows were written.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Leaves no half-written picture behind.
        std::remove(path);
        return false;
    }
    return true;
}

namespace {

// The pointer is the `this` that the constructor registered.
PngStream* StreamOf(png_structp png) { return static_cast<PngStream*>(png_get_progressive_ptr(png)); }

void StreamInfo(png_structp png, png_infop) { StreamOf(png)->OnInfo(); }
void StreamRow(png_structp png, png_bytep row, png_uint_32 y, int) { StreamOf(png)->OnRow(row, y); }
void StreamEnd(png_structp png, png_infop) { StreamOf(png)->OnEnd(); }
// Quiet: a file refused is the caller's to report.
[[noreturn]] void StreamError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void StreamWarning(png_structp, png_const_charp) {}

}  // namespace

PngStream::PngStream()
{
    // If either structure cannot be made, png_ stays null and Feed returns false from the first
    // call.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StreamError, StreamWarning);
    if (png == nullptr) return;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return;
    }
    // libpng keeps `this`, so the object must stay at one address; its copying is deleted.
    png_set_progressive_read_fn(png, this, StreamInfo, StreamRow, StreamEnd);
    png_ = png;
    info_ = info;
}

PngStream::~PngStream()
{
    png_structp png = static_cast<png_structp>(png_);
    png_infop info = static_cast<png_infop>(info_);
    if (png != nullptr) png_destroy_read_struct(&png, &info, nullptr);
}

// Only files whose pixels are their bytes: anything that asks for a conversion (a palette,
// 16 bits, gamma or colour chunks, transparency by colour) or interlacing goes to ReadPng.
void PngStream::OnInfo()
{
    // Runs inside Feed once the chunks ahead of the picture data are read, so a png_error here
    // ends up at Feed's setjmp.
    png_structp png = static_cast<png_structp>(png_);
    png_infop info = static_cast<png_infop>(info_);
    png_uint_32 w = 0;
    png_uint_32 h = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    const png_uint_32 converting = PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM | PNG_INFO_tRNS |
                                   PNG_INFO_sBIT | PNG_INFO_PLTE;
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGBA) ||
        interlace != PNG_INTERLACE_NONE || png_get_valid(png, info, converting) != 0) {
        // Set before png_error, which does not return. Feed then sets failed_ as well, so after a
        // false Feed only Unsupported() tells this case from a broken file.
        unsupported_ = true;
        png_error(png, "left to ReadPng");
    }
    // A plain failure, not an unsupported file: ReadPng refuses the same sizes.
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(kMaxImageSide) || h > static_cast<png_uint_32>(kMaxImageSide)) {
        png_error(png, "size");
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    channels_ = colour == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    alpha_ = channels_ == 4;
    // Room for the whole picture, filled a row at a time as the rows come: zeroing it all at once
    // would hold a page for tens of milliseconds with a large picture.
    pixels_.clear();
    pixels_.reserve(static_cast<std::size_t>(width_) * height_);
    // Prepares libpng's row reading, which the progressive reader leaves to this callback.
    png_start_read_image(png);
}

void PngStream::OnRow(const std::uint8_t* row, std::uint32_t y)
{
    if (row == nullptr || y >= static_cast<std::uint32_t>(height_)) return;
    const std::size_t end = (static_cast<std::size_t>(y) + 1) * width_;
    // Grows just to the end of this row: with width 100, row 2 needs 300 pixels. The space
    // reserved in OnInfo keeps the pixels from moving.
    if (pixels_.size() < end) pixels_.resize(end);
    std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
        const std::uint8_t* p = row + x * channels_;
        const std::uint32_t a = channels_ == 4 ? p[3] : 255u;
        to[x] = (a << 24) | (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    }
}

// Nothing with a destructor lives here: libpng longjmps back into it on a broken file.
bool PngStream::Feed(const std::uint8_t* bytes, std::size_t size)
{
    if (png_ == nullptr || failed_ || unsupported_) return false;
    // Bytes after the end of the picture are accepted and ignored.
    if (done_) return true;
    png_structp png = static_cast<png_structp>(png_);
    // Set anew on each call, because a jump point dies with the frame that set it.
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return false;
    }
    // Slices may be cut anywhere, as libpng keeps an incomplete piece for the next call. True
    // means only that nothing has failed yet: a file cut short never sets done_.
    png_process_data(png, static_cast<png_infop>(info_), const_cast<png_bytep>(bytes), size);
    return true;
}

bool PngStream::Take(std::vector<std::uint32_t>* pixels, int* width, int* height, bool* hasAlpha)
{
    if (!done_ || failed_) return false;
    // Rows that never arrived become zero pixels, so the size always matches width times height.
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    *pixels = std::move(pixels_);
    *width = width_;
    *height = height_;
    if (hasAlpha != nullptr) *hasAlpha = alpha_;
    // With these two flags a second Take and any later Feed return false.
    done_ = false;
    failed_ = true;  // taken
    return true;
}

}  // namespace kit
