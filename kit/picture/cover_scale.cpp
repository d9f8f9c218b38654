// The area filter that makes any picture the puzzle's size: exact overlaps in integer units of a source pixel.
#include "kit/picture/cover_scale.h"

#include <algorithm>
#include <cstddef>

#include "kit/picture/picture_import.h"

namespace kit {
namespace {

// How the result's pixels lie over the source's along one side: result pixel i covers source units
// [offset + i * span, offset + (i + 1) * span), a source pixel being `unit` units.
struct Axis {
    long long unit = 1;
    long long span = 1;
    long long offset = 0;
};

// The source pixels result pixel i overlaps, each with its overlap in units (they add up to span).
struct Taps {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

std::vector<Taps> TapsOf(const Axis& axis, int count)
{
    std::vector<Taps> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const long long from = axis.offset + i * axis.span;
        const long long to = from + axis.span;
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = static_cast<int>(from / axis.unit);
        for (long long j = taps.first; j * axis.unit < to; ++j) {
            const long long overlap = std::min(to, (j + 1) * axis.unit) - std::max(from, j * axis.unit);
            taps.weights.push_back(static_cast<std::uint32_t>(overlap));
        }
    }
    return all;
}

// One upright source row, put on white when it has alpha, three bytes a pixel.
void GatherRow(const std::uint8_t* pixels, int channels, const UprightWalk& walk, int y, std::uint8_t* out)
{
    std::ptrdiff_t at = walk.start + static_cast<std::ptrdiff_t>(y) * walk.stepY;
    for (int x = 0; x < walk.width; ++x, at += walk.stepX) {
        const std::uint8_t* p = pixels + at * channels;
        if (channels == 4) {
            const unsigned a = p[3];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
        } else {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
        out += 3;
    }
}

}  // namespace

std::vector<std::uint8_t> CoverScale(const std::uint8_t* pixels, int channels, const UprightWalk& walk)
{
    constexpr int kW = kOwnPictureWidth;
    constexpr int kH = kOwnPictureHeight;
    const long long w = walk.width;
    const long long h = walk.height;
    // The scale that fits the shorter way fills the other and overflows it; the overflow is cut
    // evenly from both ends. A result pixel spans h / kH (or w / kW) source pixels: in units of
    // 1 / (2 kH) (or 1 / (2 kW)) of a source pixel that span and the cut are whole numbers.
    Axis across;
    Axis down;
    if (w * kH >= h * kW) {
        across = {2 * kH, 2 * h, w * kH - h * kW};
        down = {2 * kH, 2 * h, 0};
    } else {
        across = {2 * kW, 2 * w, 0};
        down = {2 * kW, 2 * w, h * kW - w * kH};
    }
    const std::vector<Taps> columns = TapsOf(across, kW);
    const std::vector<Taps> rows = TapsOf(down, kH);
    const unsigned long long area = static_cast<unsigned long long>(across.span) * down.span;

    std::vector<std::uint8_t> result(static_cast<std::size_t>(kW) * kH * 3);
    std::vector<std::uint8_t> source(static_cast<std::size_t>(walk.width) * 3);
    // A source row summed across (exact: at most 255 x span), kept while the next result row shares it.
    std::vector<std::uint32_t> across_sums(static_cast<std::size_t>(kW) * 3);
    std::vector<unsigned long long> sums(static_cast<std::size_t>(kW) * 3);
    int summed_row = -1;
    for (int i = 0; i < kH; ++i) {
        std::fill(sums.begin(), sums.end(), 0);
        const Taps& row_taps = rows[static_cast<std::size_t>(i)];
        for (std::size_t r = 0; r < row_taps.weights.size(); ++r) {
            const int y = row_taps.first + static_cast<int>(r);
            if (y != summed_row) {
                GatherRow(pixels, channels, walk, y, source.data());
                for (int o = 0; o < kW; ++o) {
                    const Taps& taps = columns[static_cast<std::size_t>(o)];
                    std::uint32_t sum[3] = {0, 0, 0};
                    const std::uint8_t* p = &source[static_cast<std::size_t>(taps.first) * 3];
                    for (std::uint32_t weight : taps.weights) {
                        sum[0] += weight * p[0];
                        sum[1] += weight * p[1];
                        sum[2] += weight * p[2];
                        p += 3;
                    }
                    std::copy(sum, sum + 3, &across_sums[static_cast<std::size_t>(o) * 3]);
                }
                summed_row = y;
            }
            const unsigned long long weight = row_taps.weights[r];
            for (std::size_t k = 0; k < sums.size(); ++k) sums[k] += weight * across_sums[k];
        }
        std::uint8_t* out = &result[static_cast<std::size_t>(i) * kW * 3];
        for (std::size_t k = 0; k < sums.size(); ++k) out[k] = static_cast<std::uint8_t>((sums[k] + area / 2) / area);
    }
    return result;
}

}  // namespace kit
