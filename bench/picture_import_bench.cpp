// Benchmarks of the own pictures' import: a 24-megapixel phone photo (JPEG, turned by its EXIF) and the browser's 24-megapixel pixels, time and peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "kit/picture/picture_import.h"
#include "tests/support/jpeg_files.h"

namespace {

constexpr int kPhotoW = 6000;
constexpr int kPhotoH = 4000;

// Something like a photo for the encoder: smooth shading with fine detail over it.
std::vector<std::uint8_t> PhotoPixels(int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            const int grain = static_cast<int>(noise >> 28) - 8;
            p[0] = static_cast<std::uint8_t>(std::clamp(x * 200 / width + 30 + grain, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(y * 200 / height + 30 + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(((x / 40 + y / 40) % 2) * 120 + 60 + grain, 0, 255));
        }
    return rgb;
}

// The process's resident high-water mark in KiB (Linux), and its reset to what is resident now.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value) return value;
    }
    return 0;
}
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmRSS:" && status >> value) return value;
    }
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// peak_MiB: what the import held above what was resident before it, at its most.
template <typename Import>
void Measure(benchmark::State& state, Import import)
{
    double peak = 0;
    for (auto _ : state) {
        ResetPeak();
        const long before = ResidentKiB();
        const kit::ImportedPicture picture = import();
        peak = std::max(peak, (PeakKiB() - before) / 1024.0);
        if (picture.refusal != kit::PictureRefusal::None) state.SkipWithError("refused");
        benchmark::DoNotOptimize(picture.png.data());
    }
    state.counters["peak_MiB"] = peak;
}

void BM_ImportPhotoJpeg(benchmark::State& state)
{
    // Stored on its side with orientation 6, as a phone held upright writes it.
    static const std::vector<std::uint8_t> jpeg = [] {
        return test_support::MakeJpeg(PhotoPixels(kPhotoH, kPhotoW), kPhotoH, kPhotoW, test_support::JpegInks::Rgb,
                                      90, 6);
    }();
    state.counters["file_MiB"] = jpeg.size() / 1048576.0;
    Measure(state, [] { return kit::ImportPictureBytes(jpeg); });
}
BENCHMARK(BM_ImportPhotoJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportPhotoPixels(benchmark::State& state)
{
    static const std::vector<std::uint8_t> rgba = [] {
        const std::vector<std::uint8_t> rgb = PhotoPixels(kPhotoW, kPhotoH);
        std::vector<std::uint8_t> out(rgb.size() / 3 * 4, 255);
        for (std::size_t i = 0; i < rgb.size() / 3; ++i)
            for (int c = 0; c < 3; ++c) out[i * 4 + c] = rgb[i * 3 + c];
        return out;
    }();
    Measure(state, [] { return kit::ImportPicturePixels(kPhotoW, kPhotoH, rgba); });
}
BENCHMARK(BM_ImportPhotoPixels)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
