// PNG reading and writing for images, soft images and the headless runner's screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

// Largest width or height the kit accepts for an image.
constexpr int kMaxImageSide = 16384;

// Reads a PNG into 0xAARRGGBB pixels with straight (not premultiplied) alpha, row after
// row. *hasAlpha (when given) tells whether the file carries an alpha channel or
// transparency; without one every pixel's alpha is 255. False on any failure.
bool ReadPng(const char* path, std::vector<std::uint32_t>* pixels, int* width, int* height,
             bool* hasAlpha = nullptr);

// A PNG decoded a slice at a time from its bytes (libpng's progressive reader), so that a large
// picture need not hold the page for the whole of its decoding. Plain 8-bit RGB and RGBA files
// (what the game ships) give ReadPng's pixels; any other kind asks the caller to use ReadPng.
class PngStream {
public:
    PngStream();
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Decodes the next bytes of the file. False on a broken file or one of another kind (see
    // Unsupported).
    bool Feed(const std::uint8_t* bytes, std::size_t size);
    // The whole image has been decoded.
    bool Done() const { return done_; }
    // The file is a PNG this reader leaves to ReadPng (palette, 16 bits, interlace, gamma ...).
    bool Unsupported() const { return unsupported_; }
    // The pixels once Done(), as ReadPng gives them.
    bool Take(std::vector<std::uint32_t>* pixels, int* width, int* height, bool* hasAlpha);

    // libpng's callbacks, through png_io.cpp.
    void OnInfo();
    void OnRow(const std::uint8_t* row, std::uint32_t y);
    void OnEnd() { done_ = true; }

private:
    void* png_ = nullptr;
    void* info_ = nullptr;
    std::vector<std::uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool alpha_ = false;
    bool done_ = false;
    bool unsupported_ = false;
    bool failed_ = false;
    int channels_ = 0;
};

// Writes 0xFFRRGGBB pixels as an 8-bit RGB PNG. The same pixels always give the same
// bytes (fixed compression settings, no time stamp). False on any failure.
bool WritePng(const char* path, const std::uint32_t* pixels, int width, int height);

}  // namespace kit
