// The frame scaled with a bilinear filter, for window sizes that are not whole multiples of it.
#include "kit/platform/sdl/scale_smooth.h"

#include <algorithm>
#include <vector>

namespace kit {

// Works out for each output column and row which two source pixels it lies between and how far
// along, then blends four neighbours per pixel: across in two rows, then down between the results.
// The tables are built once per call, so the inner loop is integer arithmetic only.
void ScaleSmooth(const std::uint32_t* frame, std::uint8_t* out, std::ptrdiff_t pitch, int width, int height)
{
    struct Tap {
        int from;
        int next;
        int weight;  // of `next`, 0 ... 256
    };
    auto taps = [](int size) {
        std::vector<Tap> taps(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            // Pixel centres are matched, hence the halves. At size 960, i = 1 gives 1.5 * 640 /
            // 960 - 0.5 = 0.5: from 0, next 1, weight 128. At i = 0 the result is below 0 and is
            // clamped to the edge.
            const double source = std::clamp((i + 0.5) * 640.0 / size - 0.5, 0.0, 639.0);
            const int from = static_cast<int>(source);
            taps[static_cast<std::size_t>(i)] = {from, std::min(from + 1, 639),
                                                 static_cast<int>((source - from) * 256.0 + 0.5)};
        }
        return taps;
    };
    const std::vector<Tap> xs = taps(width);
    const std::vector<Tap> ys = taps(height);
    auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t w) {
        // Red and blue share one multiplication: the weights sum to 256, so blue stays below bit
        // 16 and red within 32 bits.
        const std::uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
        const std::uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8;
        return (rb & 0xFF00FF) | (g & 0x00FF00);
    };
    for (int y = 0; y < height; ++y) {
        const Tap& ty = ys[static_cast<std::size_t>(y)];
        const std::uint32_t* row0 = frame + ty.from * 640;
        const std::uint32_t* row1 = frame + ty.next * 640;
        auto* row = reinterpret_cast<std::uint32_t*>(out + y * pitch);
        for (int x = 0; x < width; ++x) {
            const Tap& tx = xs[static_cast<std::size_t>(x)];
            const std::uint32_t top = mix(row0[tx.from], row0[tx.next], static_cast<std::uint32_t>(tx.weight));
            const std::uint32_t bottom = mix(row1[tx.from], row1[tx.next], static_cast<std::uint32_t>(tx.weight));
            row[x] = 0xFF000000u | mix(top, bottom, static_cast<std::uint32_t>(ty.weight));
        }
    }
}

}  // namespace kit
