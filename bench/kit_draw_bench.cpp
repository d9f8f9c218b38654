// Benchmarks of the kit's drawing operations, one by one and as a stand-in of the heaviest frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "kit/draw/draw_internal.h"
#include "bench/frame_yardstick.h"
#include "kit/kit.h"

namespace {

// Measures how long the kit takes to draw boxes, lines, images and text masks into its frame,
// first singly and then combined in one composed frame. GetAssets makes the images on first use
// and shares them, and Reset clears the draw state before the timed loop. Loop bodies end in
// ClobberMemory, which makes the compiler treat the pixels as read, so the writes cannot be
// dropped. The composed frame also reports its cost as a multiple of one memory copy, which
// compares better between machines than nanoseconds do.
constexpr int N = KIT_FRAME_SIZE;
constexpr int kPieceW = 114;
constexpr int kPieceH = 98;

struct Assets {
    int picture = -1;  // 640 x 480, opaque
    std::vector<int> pieces;  // 114 x 98 triangles with hard edges, as the board cuts them
    int small = -1;  // 64 x 64 with soft alpha
    std::vector<std::uint8_t> glyph;  // 16 x 16 coverage
};

const Assets& GetAssets()
{
    static Assets assets;
    // The picture's handle doubles as the built flag: while it is -1 the images are made, and
    // later calls return the same ones, so a benchmark must not change or free them.
    if (assets.picture != -1) return assets;
    const int picture = KitSoftImageNew(N, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < N; ++x) KitSoftImagePutPixel(picture, x, y, x * 255 / N, y * 255 / 480, (x ^ y) & 0xFF, 255);
    assets.picture = KitImageFromSoftImage(picture);
    for (int i = 0; i < 36; ++i) {
        const int soft = KitSoftImageNew(kPieceW, kPieceH);
        KitSoftImageCopyRect((i % 6) * 96, (i / 6) * 80, kPieceW, kPieceH, picture, 0, 0, soft);
        const bool up = i % 2 == 0;
        for (int y = 0; y < kPieceH; ++y) {
            // Counts rows from the triangle's tip, so one inset formula serves both directions. At
            // row 0 the inset is 57 * 98 / 98 = 57, which clears the whole 114-pixel row; at row
            // 97 it is 57 / 98 = 0, which keeps it whole.
            const int row = up ? y : kPieceH - 1 - y;
            const int inset = (kPieceW / 2) * (kPieceH - row) / kPieceH;
            for (int x = 0; x < kPieceW; ++x)
                if (x < inset || x >= kPieceW - inset) KitSoftImagePutPixel(soft, x, y, 0, 0, 0, 0);
        }
        assets.pieces.push_back(KitImageFromSoftImage(soft));
        KitSoftImageFree(soft);
    }
    const int small = KitSoftImageNew(64, 64);
    // The alpha is the low byte of x * y, so it wraps: 15 * 17 gives 255, but 16 * 16 gives 0.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) KitSoftImagePutPixel(small, x, y, 200, x * 4, y * 4, (x * y) & 0xFF);
    assets.small = KitImageFromSoftImage(small);
    KitSoftImageFree(small);
    // Freed only now, because the loop above cuts the pieces out of it.
    KitSoftImageFree(picture);
    assets.glyph.resize(16 * 16);
    // As 37 is odd, i * 37 modulo 256 takes each value from 0 to 255 once, so the mask mixes
    // empty, partial and full coverage.
    for (int i = 0; i < 256; ++i) assets.glyph[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 37) & 0xFF);
    return assets;
}

// Must come before a benchmark's own blend or brightness, which it would undo. The single
// benchmarks that change those call it again after the loop, so that the settings do not leak into
// the next one.
void Reset()
{
    kit::ResetDrawState();
    benchmark::DoNotOptimize(kit::FramePixels());
}

void ReportRatio(benchmark::State& state, ThreadClock::duration elapsed)
{
    // Nanoseconds per iteration; the lower bound of 1 avoids a division by zero when no iteration
    // ran. A frame of 300000 ns against a copy of 100000 ns reports 3.
    const double perFrame = std::chrono::duration<double, std::nano>(elapsed).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["memcpy_x"] = perFrame / MemcpyNanoseconds();
}

void BM_KitFrameMemcpy(benchmark::State& state)
{
    std::vector<std::uint32_t> from(N * N, 0xFF336699u);
    for (auto _ : state) {
        std::memcpy(kit::FramePixels(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KitFrameMemcpy);

void BM_KitClearFrame(benchmark::State& state)
{
    Reset();
    for (auto _ : state) {
        KitClearFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KitClearFrame);

// A 400 x 400 box in blend none, alpha 128 and additive 128.
void BM_KitBox(benchmark::State& state)
{
    Reset();
    KitBlend(static_cast<int>(state.range(0)), 128);
    for (auto _ : state) {
        KitBox(100, 100, 500, 500, KitRGB(30, 200, 90), 1);
        benchmark::ClobberMemory();
    }
    Reset();
}
BENCHMARK(BM_KitBox)->Arg(KIT_BLEND_NONE)->Arg(KIT_BLEND_ALPHA)->Arg(KIT_BLEND_ADD);

void BM_KitTriangle(benchmark::State& state)
{
    Reset();
    for (auto _ : state) {
        KitTriangle(20, 600, 320, 40, 620, 580, KitRGB(200, 10, 10), 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KitTriangle);

// The hover outline: a hexagon of six 4-pixel lines, additive.
void HexagonOutline()
{
    const int cx = 320, cy = 300;
    // Corners run clockwise from the left one. The level edges are 56 long and the slanted ones,
    // 29 across and 49 high, about 57, so the six lines cost nearly the same.
    const int px[6] = {cx - 57, cx - 28, cx + 28, cx + 57, cx + 28, cx - 28};
    const int py[6] = {cy, cy - 49, cy - 49, cy, cy + 49, cy + 49};
    for (int k = 0; k < 6; ++k) KitLine(px[k], py[k], px[(k + 1) % 6], py[(k + 1) % 6], KitRGB(255, 192, 0), 4);
}

void BM_KitHexagonOutline(benchmark::State& state)
{
    Reset();
    KitBlend(KIT_BLEND_ADD, 192);
    for (auto _ : state) {
        HexagonOutline();
        benchmark::ClobberMemory();
    }
    Reset();
}
BENCHMARK(BM_KitHexagonOutline);

// The 640 x 480 picture at brightness 255 and 128 (the board's underlay).
void BM_KitPictureDraw(benchmark::State& state)
{
    const Assets& assets = GetAssets();
    Reset();
    const int v = static_cast<int>(state.range(0));
    KitBrightness(v, v, v);
    for (auto _ : state) {
        KitImageDraw(0, 80, assets.picture);
        benchmark::ClobberMemory();
    }
    Reset();
}
BENCHMARK(BM_KitPictureDraw)->Arg(255)->Arg(128);

// 36 hard-edged triangle pieces in blend none, then additive at 128.
void BM_KitPiecesDraw(benchmark::State& state)
{
    const Assets& assets = GetAssets();
    Reset();
    KitBlend(static_cast<int>(state.range(0)), 128);
    for (auto _ : state) {
        for (int i = 0; i < 36; ++i) KitImageDraw(20 + (i % 6) * 96, 40 + (i / 6) * 90, assets.pieces[static_cast<std::size_t>(i)]);
        benchmark::ClobberMemory();
    }
    Reset();
}
BENCHMARK(BM_KitPiecesDraw)->Arg(KIT_BLEND_NONE)->Arg(KIT_BLEND_ADD);

// A 64 x 64 image whose every pixel has a different alpha.
void BM_KitSoftAlphaImage(benchmark::State& state)
{
    const Assets& assets = GetAssets();
    Reset();
    KitBlend(static_cast<int>(state.range(0)), 200);
    for (auto _ : state) {
        KitImageDraw(100, 100, assets.small);
        benchmark::ClobberMemory();
    }
    Reset();
}
BENCHMARK(BM_KitSoftAlphaImage)->Arg(KIT_BLEND_NONE)->Arg(KIT_BLEND_ALPHA)->Arg(KIT_BLEND_ADD);

// The picture stretched into a 160 x 120 thumbnail, and up over the whole frame.
void BM_KitStretched(benchmark::State& state)
{
    const Assets& assets = GetAssets();
    Reset();
    const int w = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Keeps the picture's 4:3 shape: a width of 160 gives a height of 120, and 640 gives 480.
        KitImageDrawStretched(0, 0, w, w * 3 / 4, assets.picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KitStretched)->Arg(160)->Arg(640);

// 40 glyph-sized coverage masks, as a line of text.
void BM_KitCoverage(benchmark::State& state)
{
    const Assets& assets = GetAssets();
    Reset();
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) kit::DrawCoverage(10 + i * 15, 600, 16, 16, assets.glyph.data(), 16, KitRGB(255, 255, 255));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KitCoverage);

// Stand-in of the heaviest game frame: the board under a clear animation with its flashes.
void BM_KitHeaviestFrame(benchmark::State& state)
{
    const Assets& assets = GetAssets();
    Reset();
    // Arg 1: the underlay's brightness changes every frame, as during the clear animation.
    const bool fading = state.range(0) != 0;
    int frame = 0;
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        KitClearFrame();
        // Climbs from 128 and starts again after 120 frames: frame 60 gives 128 + 63 = 191, frame
        // 119 gives 253, frame 120 is back at 128.
        const int b = fading ? 128 + (frame++ % 120) * 127 / 120 : 128;
        KitBrightness(b, b, b);
        KitImageDraw(0, 40, assets.picture);
        // Back to full brightness before the pieces, or they would be dimmed with the underlay.
        KitBrightness(255, 255, 255);
        for (int i = 0; i < 36; ++i) KitImageDraw(20 + (i % 6) * 96, 40 + (i / 6) * 90, assets.pieces[static_cast<std::size_t>(i)]);
        KitBlend(KIT_BLEND_ADD, 128);
        for (int i = 0; i < 36; ++i) KitImageDraw(20 + (i % 6) * 96, 40 + (i / 6) * 90, assets.pieces[static_cast<std::size_t>(i)]);
        KitBlend(KIT_BLEND_NONE, 0);
        KitBox(0, 560, 640, 640, KitRGB(32, 32, 32), 1);
        for (int b = 0; b < 3; ++b) {
            KitBox(128 + b * 128, 576, 240 + b * 128, 608, KitRGB(255, 255, 255), 1);
            KitBlend(KIT_BLEND_ALPHA, 96);
            KitBox(128 + b * 128, 576, 240 + b * 128, 608, KitRGB(0, 224, 0), 1);
            KitBlend(KIT_BLEND_NONE, 0);
        }
        KitBlend(KIT_BLEND_ADD, 192);
        HexagonOutline();
        KitBlend(KIT_BLEND_NONE, 0);
        for (int i = 0; i < 40; ++i) kit::DrawCoverage(10 + i * 15, 620, 16, 16, assets.glyph.data(), 16, KitRGB(255, 255, 255));
        benchmark::ClobberMemory();
    }
    // The elapsed time is taken before ReportRatio runs, so measuring the memory copy does not
    // count towards the frame.
    ReportRatio(state, ThreadClock::now() - start);
}
BENCHMARK(BM_KitHeaviestFrame)->Arg(0)->Arg(1);

}  // namespace
