// Test support: whole files read and written, and PNG files read as colours.
#include "tests/support/files.h"

#include <fstream>
#include <iterator>

#include "kit/draw/png_io.h"
#include "tests/support/pixels.h"

// Reads and writes whole files, in binary where bytes must survive unchanged, and loads PNGs as
// colours without alpha. ReadFramePng builds on ReadPngRgb and accepts only pictures of the
// frame's size.
std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Flushing first brings out errors that buffered output would hide until the destructor, where
    // the result could no longer report them.
    return static_cast<bool>(out.flush());
}

std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::uint32_t> ReadPngRgb(const std::filesystem::path& path, int* width, int* height)
{
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    // On failure *width and *height keep the caller's values.
    if (!kit::ReadPng(path.c_str(), &pixels, &w, &h)) return {};
    if (width) *width = w;
    if (height) *height = h;
    return RgbOnly(std::move(pixels));
}

std::vector<std::uint32_t> ReadFramePng(const std::filesystem::path& path)
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels = ReadPngRgb(path, &width, &height);
    // After a failed read both sizes are still 0, so this test covers that case too.
    if (width != KIT_FRAME_SIZE || height != KIT_FRAME_SIZE) return {};
    return pixels;
}
