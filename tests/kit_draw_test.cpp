// Pixel-exact tests of the kit's drawing, images, soft images and handles (no window needed).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "kit/draw/draw_internal.h"
#include "kit/system/handles.h"
#include "kit/kit.h"
#include "kit/draw/png_io.h"
#include "tests/support/files.h"

namespace {

// Draws through the kit's calls and reads the frame buffer back, comparing pixels with values
// worked out by hand or with a small model of the blend arithmetic. Source pixels mostly travel
// from a vector into a soft image, from there into an image, and then onto the frame. The frame,
// the blend mode, brightness and clip, and the table of live handles are shared by the whole
// process, so the fixture resets them around each of its tests. A usual test fills the frame with
// a known colour, sets the draw state, draws, and then checks both chosen pixels and the number of
// changed ones.
constexpr int N = KIT_FRAME_SIZE;

// The frame is stored row by row, N pixels to a row. The mask drops the top byte, so comparisons
// look at colour only. There is no range check: x and y must lie in 0 to N - 1.
std::uint32_t Px(int x, int y) { return kit::FramePixels()[y * N + x] & 0xFFFFFF; }
// Unlike KitRGB this does not reduce its arguments, so each must already be 0 to 255; a larger one
// would spill into the neighbouring channel.
std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>((r << 16) | (g << 8) | b); }

// Counts pixels that differ from `background` inside the frame.
int Changed(std::uint32_t background)
{
    int count = 0;
    // Each comparison adds 0 or 1. The background must have a zero top byte, or all pixels would
    // count as different. A pixel drawn twice still counts once, which is why the overlap tests
    // use additive drawing instead.
    for (int i = 0; i < N * N; ++i) count += (kit::FramePixels()[i] & 0xFFFFFF) != background;
    return count;
}

class KitDraw : public ::testing::Test {
protected:
    void SetUp() override { kit::ResetDrawState(); }
    void TearDown() override
    {
        // Freeing the soft images leaves the images made from them alive, so both kinds have to be
        // released. Otherwise handles would leak into the next test of the same process.
        KitSoftImageFreeAll();
        kit::FreeAllImages();
        kit::ResetDrawState();
    }
    // Sets the whole frame to 0xRRGGBB whatever clip, blend or brightness is active, because
    // clearing ignores all three. Tests can therefore call it in the middle of a sequence without
    // restoring the draw state. Red is taken without a mask, so the top byte of the argument must
    // be zero.
    void Fill(std::uint32_t rgb)
    {
        KitClearColour(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                       static_cast<int>(rgb & 0xFF));
        KitClearFrame();
    }
    // An image from ARGB pixels, through a soft image.
    int Image(const std::vector<std::uint32_t>& argb, int w, int h)
    {
        // The vector must hold w * h values, row by row from the top. The kit takes the alpha
        // last, while here it sits in the top byte.
        const int soft = KitSoftImageNew(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = argb[static_cast<std::size_t>(y * w + x)];
                KitSoftImagePutPixel(soft, x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
            }
        }
        const int image = KitImageFromSoftImage(soft);
        // The image keeps its own pixels, so the soft image can go at once and the caller only has
        // the image handle to look after.
        KitSoftImageFree(soft);
        return image;
    }
};

// Reference model of one channel, straight from the documented formulas.
int RefChannel(int mode, int amount, int dst, int c, int v, int a)
{
    // Each division truncates, and the order of the steps is part of the result. Brightness comes
    // first: a component of 200 at brightness 128 gives 25600 / 255 = 100 before any blending.
    const int lit = c * v / 255;
    // The effective alpha e is the pixel's alpha alone in mode none, and alpha scaled by the
    // amount otherwise: 128 with amount 128 gives 16384 / 255 = 64.
    const int e = mode == KIT_BLEND_NONE ? a : a * amount / 255;
    if (mode == KIT_BLEND_ADD) return std::min(255, dst + lit * e / 255);
    // Both products are summed before the one division. With lit = dst = 100 and e = 128 this is
    // 25500 / 255 = 100; dividing each product by itself would give 50 + 49 = 99 and darken a flat
    // area.
    return (lit * e + dst * (255 - e)) / 255;
}

// Applies the model to each channel with that channel's brightness but one common alpha. The top
// byte of dst is ignored. The amount is not clamped here, so callers pass 0 to 255 only.
std::uint32_t RefPixel(int mode, int amount, std::uint32_t dst, std::uint32_t argb, int vr, int vg, int vb)
{
    const int a = static_cast<int>(argb >> 24);
    const int r = RefChannel(mode, amount, (dst >> 16) & 0xFF, (argb >> 16) & 0xFF, vr, a);
    const int g = RefChannel(mode, amount, (dst >> 8) & 0xFF, (argb >> 8) & 0xFF, vg, a);
    const int b = RefChannel(mode, amount, dst & 0xFF, argb & 0xFF, vb, a);
    return Rgb(r, g, b);
}

}  // namespace

// Runs first in its own process under CTest: the state before anything is set.
TEST(KitDrawStart, WorksWithoutStartupInTheDocumentedStartState)
{
    // This test does without the fixture on purpose of its subject: a call to ResetDrawState
    // beforehand would replace the very start state that is read here.
    EXPECT_EQ(Px(0, 0), 0xFFFFFFu);
    EXPECT_EQ(Px(639, 639), 0xFFFFFFu);
    KitBox(0, 0, 640, 640, KitRGB(10, 20, 30), 1);  // blend none, brightness 255, whole clip
    EXPECT_EQ(Px(0, 0), Rgb(10, 20, 30));
    EXPECT_EQ(Px(639, 639), Rgb(10, 20, 30));
    // Px hides the top byte, so the raw pixel is read to check that drawing a box leaves the frame
    // opaque.
    EXPECT_EQ(kit::FramePixels()[0] >> 24, 0xFFu);
    KitClearFrame();  // clear colour white
    EXPECT_EQ(Px(320, 320), 0xFFFFFFu);
}

TEST_F(KitDraw, RgbTakesComponentsModulo256)
{
    EXPECT_EQ(KitRGB(1, 2, 3), 0x010203u);
    // 261 becomes 5, -1 becomes 255 and 512 becomes 0, so a component wraps round here, whereas
    // KitBrightness clamps its values.
    EXPECT_EQ(KitRGB(256 + 5, -1, 512), 0x05FF00u);
}

TEST_F(KitDraw, BoxIsHalfOpen)
{
    Fill(0);
    KitBox(10, 10, 20, 15, KitRGB(255, 0, 0), 1);
    EXPECT_EQ(Px(10, 10), 0xFF0000u);
    EXPECT_EQ(Px(19, 14), 0xFF0000u);
    EXPECT_EQ(Px(20, 10), 0u);
    EXPECT_EQ(Px(10, 15), 0u);
    EXPECT_EQ(Px(9, 10), 0u);
    // The box is (20 - 10) * (15 - 10) = 50 pixels. The total catches stray pixels that the few
    // single checks above would miss.
    EXPECT_EQ(Changed(0), 50);
    // Reversed and empty boxes draw nothing.
    Fill(0);
    KitBox(20, 15, 10, 10, KitRGB(255, 0, 0), 1);
    KitBox(5, 5, 5, 50, KitRGB(255, 0, 0), 1);
    EXPECT_EQ(Changed(0), 0);
    // Extreme coordinates are clipped to the frame.
    KitBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, KitRGB(1, 2, 3), 1);
    // Counting against the box's own colour turns the check round: zero means that the entire
    // frame was covered. The width INT_MAX - INT_MIN does not fit an int, so the drawing must clip
    // before it computes sizes in that type.
    EXPECT_EQ(Changed(Rgb(1, 2, 3)), 0);
}

TEST_F(KitDraw, BoxOutlineCoversTheBorderOnce)
{
    Fill(0);
    // Adding 1 to red makes overlaps visible: a corner drawn by both a horizontal and a vertical
    // side would read 2 instead of 1.
    KitBlend(KIT_BLEND_ADD, 255);
    KitBox(10, 10, 15, 14, KitRGB(1, 0, 0), 0);
    int border = 0;
    // The scan reaches past the box on all sides, so both the hollow middle and the surroundings
    // are checked. A 5 by 4 box has two rows of 5 and two columns of 2 left between them, 14
    // border pixels.
    for (int y = 8; y < 16; ++y) {
        for (int x = 8; x < 17; ++x) {
            const bool edge = x >= 10 && x < 15 && y >= 10 && y < 14 &&
                              (x == 10 || x == 14 || y == 10 || y == 13);
            EXPECT_EQ(Px(x, y), edge ? 0x010000u : 0u) << x << "," << y;
            border += edge;
        }
    }
    EXPECT_EQ(border, 14);
}

TEST_F(KitDraw, ClipRectangleIsHalfOpenAndClampedAndClearIgnoresIt)
{
    Fill(0);
    KitClipRect(5, 6, 10, 12);
    KitBox(0, 0, 640, 640, KitRGB(0, 255, 0), 1);
    EXPECT_EQ(Changed(0), 5 * 6);
    EXPECT_EQ(Px(5, 6), 0x00FF00u);
    EXPECT_EQ(Px(9, 11), 0x00FF00u);
    EXPECT_EQ(Px(10, 11), 0u);
    EXPECT_EQ(Px(9, 12), 0u);

    KitClearColour(7, 8, 9);
    // The small clip from above is still set here, so a clear that obeyed it would leave most of
    // the frame in the old colours.
    EXPECT_EQ(KitClearFrame(), 0);
    EXPECT_EQ(Changed(Rgb(7, 8, 9)), 0);

    KitClipRect(-100, -100, 1000, 1000);
    KitBox(0, 0, 640, 640, KitRGB(1, 1, 1), 1);
    EXPECT_EQ(Changed(Rgb(1, 1, 1)), 0);

    KitClipRect(50, 50, 40, 40);  // inverted: nothing visible
    KitBox(0, 0, 640, 640, KitRGB(2, 2, 2), 1);
    // The count is against the previous colour, so zero shows that the box drew nothing at all
    // under the inverted clip.
    EXPECT_EQ(Changed(Rgb(1, 1, 1)), 0);
}

TEST_F(KitDraw, BlendModesOnPlainShapes)
{
    // The amount is handed to KitBlend as it stands, including values outside 0 to 255. Expected
    // colours are truncated: for alpha 128 the blue channel is (50 * 128 + 200 * 127) / 255 =
    // 31800 / 255 = 124, and for additive 128 it is 200 + 50 * 128 / 255 = 225.
    struct Case {
        int mode, amount;
        std::uint32_t expected;
    };
    // Background (100, 150, 200), colour (255, 0, 50).
    const Case cases[] = {
        {KIT_BLEND_NONE, 0, Rgb(255, 0, 50)},      // none ignores the amount
        {KIT_BLEND_ALPHA, 128, Rgb(177, 74, 124)},  // (c*128 + d*127) / 255
        {KIT_BLEND_ALPHA, 255, Rgb(255, 0, 50)},
        {KIT_BLEND_ALPHA, 0, Rgb(100, 150, 200)},
        {KIT_BLEND_ALPHA, 300, Rgb(255, 0, 50)},    // clamped to 255
        {KIT_BLEND_ALPHA, -7, Rgb(100, 150, 200)},  // clamped to 0
        {KIT_BLEND_ADD, 128, Rgb(228, 150, 225)},   // d + c*128/255
        {KIT_BLEND_ADD, 255, Rgb(255, 150, 250)},   // saturates at 255
        {KIT_BLEND_ADD, 999, Rgb(255, 150, 250)},
        {KIT_BLEND_ADD, -1, Rgb(100, 150, 200)},
    };
    for (const Case& c : cases) {
        Fill(Rgb(100, 150, 200));
        // An amount out of range is accepted and clamped, so the call still returns 0; only the
        // unknown mode at the end of the test is refused with -1.
        EXPECT_EQ(KitBlend(c.mode, c.amount), 0);
        KitBox(0, 0, 9, 3, KitRGB(255, 0, 50), 1);  // odd width: vector and tail paths
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(Px(x, 1), c.expected) << "mode " << c.mode << " amount " << c.amount << " x " << x;
        // The first pixel past the odd width must keep the background, which catches a vector step
        // that writes beyond the box.
        EXPECT_EQ(Px(9, 1), Rgb(100, 150, 200));
        KitBlend(KIT_BLEND_NONE, 255);
    }
    EXPECT_EQ(KitBlend(7, 100), -1);
}

TEST_F(KitDraw, BrightnessIsClampedAndTruncates)
{
    Fill(0);
    // The three arguments cover a plain value, one clamped to 255 and one clamped to 0: 255 * 128
    // / 255 = 128, 200 stays 200, and 77 becomes 0.
    KitBrightness(128, 300, -4);
    KitBox(0, 0, 4, 4, KitRGB(255, 200, 77), 1);
    EXPECT_EQ(Px(1, 1), Rgb(128, 200, 0));
    KitBrightness(100, 100, 100);
    KitBox(0, 0, 4, 4, KitRGB(255, 3, 254), 1);
    EXPECT_EQ(Px(1, 1), Rgb(100, 1, 99));  // 3*100/255 = 1, 254*100/255 = 99
}

TEST_F(KitDraw, ImageAlphaIsHonouredInModeNone)
{
    Fill(Rgb(100, 100, 100));
    const int image = Image({0x00FF0000, 0xFF00FF00, 0x800000FF, 0x01FFFFFF}, 4, 1);
    ASSERT_GT(image, 0);
    EXPECT_EQ(KitImageDraw(10, 10, image), 0);
    EXPECT_EQ(Px(10, 10), Rgb(100, 100, 100));            // alpha 0: untouched
    EXPECT_EQ(Px(11, 10), Rgb(0, 255, 0));                // alpha 255: replaced
    EXPECT_EQ(Px(12, 10), Rgb(49, 49, 177));              // (c*128 + 100*127) / 255
    EXPECT_EQ(Px(13, 10), Rgb(100, 100, 100));            // (255 + 100*254) / 255 = 100
    EXPECT_EQ(Px(14, 10), Rgb(100, 100, 100));
    // The `transparent` argument does not switch the alpha off.
    EXPECT_EQ(KitImageDraw(10, 11, image), 0);
    EXPECT_EQ(Px(10, 11), Rgb(100, 100, 100));
}

TEST_F(KitDraw, AdditiveImageSaturatesAndHonoursAlpha)
{
    Fill(Rgb(200, 10, 0));
    const int image = Image({0xFF808080, 0x80FF00FF, 0x00FFFFFF}, 3, 1);
    KitBlend(KIT_BLEND_ADD, 255);
    KitImageDraw(0, 0, image);
    // Red is 200 + 128 = 328 and stops at 255 rather than wrapping to 72; green is 10 + 128 = 138
    // and blue 0 + 128 = 128.
    EXPECT_EQ(Px(0, 0), Rgb(255, 138, 128));
    EXPECT_EQ(Px(1, 0), Rgb(255, 10, 128));  // e = 128: 255*128/255 = 128
    // The source colour is white, but its alpha of 0 makes e zero, so nothing is added.
    EXPECT_EQ(Px(2, 0), Rgb(200, 10, 0));
    KitBlend(KIT_BLEND_ADD, 128);
    Fill(0);
    KitImageDraw(0, 0, image);
    EXPECT_EQ(Px(0, 0), Rgb(64, 64, 64));    // e = 128: 128*128/255 = 64
    EXPECT_EQ(Px(1, 0), Rgb(64, 0, 64));     // e = 128*128/255 = 64: 255*64/255 = 64
}

// Every blend, amount and brightness against the reference formulas, on images with
// every kind of alpha, at widths and offsets that exercise each code path.
TEST_F(KitDraw, ImagesMatchTheReferenceFormulas)
{
    // The seed is fixed, and the generator's sequence is defined by the standard, so a failing
    // pixel can be reproduced in the next run.
    std::mt19937 rng(12345);
    const int w = 37, h = 5;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t kind = rng() % 4;
        // About a quarter of the pixels are fully transparent, a quarter fully opaque, and the
        // rest take a random alpha that may also be 0 or 255. Neighbouring pixels thus often need
        // different treatment.
        const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
        argb[i] = (alpha << 24) | (rng() & 0xFFFFFF);
    }
    // Long opaque and transparent runs too.
    for (int x = 5; x < 20; ++x) argb[static_cast<std::size_t>(w + x)] |= 0xFF000000u;
    // Row 1 gets 15 opaque pixels in a row and row 2 gets 15 transparent ones, so shortcuts for
    // uniform runs are used and also have to stop at the right pixel.
    for (int x = 5; x < 20; ++x) argb[static_cast<std::size_t>(2 * w + x)] &= 0xFFFFFFu;
    const int image = Image(argb, w, h);
    std::vector<std::uint32_t> background(static_cast<std::size_t>(N * 8));
    for (auto& p : background) p = rng() & 0xFFFFFF;

    const int modes[] = {KIT_BLEND_NONE, KIT_BLEND_ALPHA, KIT_BLEND_ADD};
    const int amounts[] = {0, 1, 77, 128, 254, 255};
    const int brights[][3] = {{255, 255, 255}, {128, 128, 128}, {0, 90, 255}};
    for (int mode : modes) {
        for (int amount : amounts) {
            for (const auto& v : brights) {
                // Offset -3 cuts three columns off on the left, and 605 + 37 = 642 cuts two off on
                // the right. Offsets 0 and 1 shift the start of the row by one pixel.
                for (int x0 : {-3, 0, 1, 605}) {
                    // The background is written straight into the frame for each combination,
                    // since the previous pass has drawn over it. The image covers rows 1 to 5 and
                    // the box row 7, so rows 0 and 6 must come through unchanged.
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < N; ++x)
                            kit::FramePixels()[y * N + x] = 0xFF000000u | background[static_cast<std::size_t>(y * N + x)];
                    KitBlend(mode, amount);
                    KitBrightness(v[0], v[1], v[2]);
                    KitImageDraw(x0, 1, image);
                    // A solid box and a coverage mask through the same formulas.
                    KitBox(0, 7, 13, 8, KitRGB(200, 100, 3), 1);
                    for (int y = 0; y < 8; ++y) {
                        for (int x = 0; x < N; ++x) {
                            const std::uint32_t dst = background[static_cast<std::size_t>(y * N + x)];
                            std::uint32_t want = dst;
                            const int ix = x - x0, iy = y - 1;
                            if (ix >= 0 && ix < w && iy >= 0 && iy < h)
                                want = RefPixel(mode, amount, dst, argb[static_cast<std::size_t>(iy * w + ix)], v[0], v[1], v[2]);
                            // 0xFFC86403 is the box colour (200, 100, 3) with alpha 255: a plain
                            // shape is expected to behave like a fully opaque image pixel.
                            if (y == 7 && x < 13)
                                want = RefPixel(mode, amount, dst, 0xFFC86403, v[0], v[1], v[2]);
                            ASSERT_EQ(Px(x, y), want) << "mode " << mode << " amount " << amount << " v " << v[0]
                                                      << "," << v[1] << "," << v[2] << " at " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
    // Coverage masks act as the source's alpha.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w * h));
    // Each test of the generator draws a new number: a third of the bytes become 0, a third of the
    // remainder 255, and the others take a random value.
    for (auto& c : coverage) c = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng() % 3 == 0 ? 255 : rng() & 0xFF);
    for (int mode : modes) {
        for (int amount : amounts) {
            Fill(Rgb(30, 60, 90));
            KitBlend(mode, amount);
            KitBrightness(200, 255, 100);
            // In the expected value each mask byte moves into the alpha position above 0xFA8007,
            // which is the colour (250, 128, 7). Coverage 0 must therefore leave the background as
            // it is.
            kit::DrawCoverage(2, 3, w, h, coverage.data(), w, KitRGB(250, 128, 7));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(Px(x + 2, y + 3),
                              RefPixel(mode, amount, Rgb(30, 60, 90),
                                       (static_cast<std::uint32_t>(coverage[static_cast<std::size_t>(y * w + x)]) << 24) | 0xFA8007,
                                       200, 255, 100));
        }
    }
}

TEST_F(KitDraw, ImageDrawIsClippedAtEveryEdge)
{
    std::vector<std::uint32_t> argb(16 * 16, 0xFF123456u);
    const int image = Image(argb, 16, 16);
    // The first two positions leave an 8 by 8 corner visible, 64 pixels. The next two lie far
    // outside, and at -16 the image ends exactly where the frame begins, so these three show
    // nothing.
    for (const auto& at : std::vector<std::pair<int, int>>{{-8, -8}, {632, 632}, {INT_MIN, 0}, {INT_MAX, INT_MAX}, {-16, 0}}) {
        Fill(0);
        EXPECT_EQ(KitImageDraw(at.first, at.second, image), 0);
        // The 16LL makes the sum 64 bits wide, as INT_MAX + 16 would overflow an int. Outside the
        // frame the difference becomes negative, and the outer max turns it into 0.
        const long long vx = std::max(0LL, std::min<long long>(N, at.first + 16LL) - std::max(0, at.first));
        const long long vy = std::max(0LL, std::min<long long>(N, at.second + 16LL) - std::max(0, at.second));
        EXPECT_EQ(Changed(0), vx * vy);
    }
    Fill(0);
    KitClipRect(100, 100, 104, 102);
    KitImageDraw(90, 90, image);
    // The image covers 90 to 105 on both axes, and the clip lets 4 columns and 2 rows of it
    // through.
    EXPECT_EQ(Changed(0), 8);
}

TEST_F(KitDraw, StretchSamplesNearestPixelCentres)
{
    // 4 x 1 into 3 x 1: source x = ((2d + 1) * 4) / 6 = 0, 2, 3.
    const int wide = Image({0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}, 4, 1);
    Fill(0);
    EXPECT_EQ(KitImageDrawStretched(10, 0, 13, 1, wide), 0);
    EXPECT_EQ(Px(10, 0), 1u);
    EXPECT_EQ(Px(11, 0), 3u);
    EXPECT_EQ(Px(12, 0), 4u);
    EXPECT_EQ(Px(13, 0), 0u);
    // 2 x 2 into 4 x 6: 2 x 3 blocks.
    const int square = Image({0xFF0000AA, 0xFF0000BB, 0xFF0000CC, 0xFF0000DD}, 2, 2);
    Fill(0);
    KitImageDrawStretched(0, 0, 4, 6, square);
    // The four source colours are 0x11 apart, so the sampled pixel's index gives the expected
    // colour. At (3, 4) the index is 3 / 2 + 2 * (4 / 3) = 3, and 0xAA + 0x33 = 0xDD.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Px(x, y), 0xAAu + 0x11u * ((x / 2) + 2 * (y / 3))) << x << "," << y;
    EXPECT_EQ(Changed(0), 24);
    // Empty or inverted rectangles draw nothing; a huge one is safe and clipped.
    Fill(0);
    KitImageDrawStretched(5, 5, 5, 9, square);
    KitImageDrawStretched(9, 9, 5, 5, square);
    EXPECT_EQ(Changed(0), 0);
    KitImageDrawStretched(INT_MIN, INT_MIN, INT_MAX, INT_MAX, square);
    EXPECT_EQ(Px(0, 0), 0xDDu);  // the frame lies just past the huge rectangle's centre
    EXPECT_EQ(Px(639, 639), 0xDDu);
    // Alpha is honoured when stretched.
    const int holes = Image({0x00FFFFFF, 0xFF00FF00}, 2, 1);
    Fill(0);
    KitImageDrawStretched(0, 0, 4, 1, holes);
    EXPECT_EQ(Px(0, 0), 0u);
    EXPECT_EQ(Px(1, 0), 0u);
    EXPECT_EQ(Px(2, 0), 0x00FF00u);
    // Under a brightness, drawn once and again (the second time from the dimmed copy).
    const int mixed = Image({0xFF204060, 0x80FFFFFF}, 2, 1);
    KitBlend(KIT_BLEND_ALPHA, 200);
    KitBrightness(128, 64, 255);
    // The fill restores the background before each pass, so both passes have the same expected
    // pixels and a difference can only come from how the source is obtained.
    for (int pass = 0; pass < 2; ++pass) {
        Fill(Rgb(10, 20, 30));
        KitImageDrawStretched(0, 0, 4, 1, mixed);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Px(x, 0), RefPixel(KIT_BLEND_ALPHA, 200, Rgb(10, 20, 30), x < 2 ? 0xFF204060 : 0x80FFFFFF, 128, 64, 255))
                << "pass " << pass << " x " << x;
    }
}

TEST_F(KitDraw, TriangleFillsPixelCentresWithTopLeftRule)
{
    Fill(0);
    KitTriangle(0, 0, 4, 0, 0, 4, KitRGB(255, 255, 255), 1);
    // Centres with x + y + 1 < 4 are inside; those on the long edge belong to the other side.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Px(x, y) != 0, x + y <= 2) << x << "," << y;
    // Winding does not matter.
    Fill(0);
    KitTriangle(0, 0, 0, 4, 4, 0, KitRGB(255, 255, 255), 1);
    // The rows hold 3, 2 and 1 pixels. The same total for the opposite winding shows that the edge
    // rule does not depend on the order of the vertices.
    EXPECT_EQ(Changed(0), 6);
    // Degenerate triangles draw nothing.
    Fill(0);
    KitTriangle(0, 0, 10, 10, 20, 20, KitRGB(255, 255, 255), 1);
    KitTriangle(5, 5, 5, 5, 5, 5, KitRGB(255, 255, 255), 1);
    EXPECT_EQ(Changed(0), 0);
}

TEST_F(KitDraw, TrianglesSharingEdgesCoverEachPixelExactlyOnce)
{
    // A fan around a centre and a split square, drawn additively: each pixel gets 1 once.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Fill(0);
        KitBlend(KIT_BLEND_ADD, 255);
        // The centre lies between 200 and 399 on both axes and the radius is 150, so the fan stays
        // within the frame and no edge is hidden by clipping.
        const int cx = 200 + static_cast<int>(rng() % 200), cy = 200 + static_cast<int>(rng() % 200);
        const int count = 3 + static_cast<int>(rng() % 8);
        std::vector<std::pair<int, int>> rim;
        for (int k = 0; k < count; ++k) {
            const double angle = 2 * std::numbers::pi * k / count;
            // The rim is rounded to whole coordinates once and then reused, so two neighbouring
            // triangles share exactly the same edge. The modulo further down joins the last corner
            // to the first.
            rim.emplace_back(cx + static_cast<int>(std::lround(150 * std::cos(angle))),
                             cy + static_cast<int>(std::lround(150 * std::sin(angle))));
        }
        for (int k = 0; k < count; ++k) {
            const auto& a = rim[static_cast<std::size_t>(k)];
            const auto& b = rim[static_cast<std::size_t>((k + 1) % count)];
            KitTriangle(cx, cy, a.first, a.second, b.first, b.second, KitRGB(1, 0, 0), 1);
        }
        int covered = 0;
        for (int i = 0; i < N * N; ++i) {
            const std::uint32_t v = kit::FramePixels()[i] & 0xFFFFFF;
            // A red value of 2 would mean that two triangles both claimed a centre on their common
            // edge.
            ASSERT_TRUE(v == 0 || v == 0x010000u) << "pixel " << i % N << "," << i / N << " drawn twice";
            covered += v != 0;
        }
        EXPECT_GT(covered, 0);
    }
    Fill(0);
    // The halves meet on the diagonal from (50, 10) to (10, 37). Comparing with the exact
    // rectangle finds a gap along it, which reads 0, as well as a double pixel, which reads 2.
    KitTriangle(10, 10, 50, 10, 10, 37, KitRGB(1, 0, 0), 1);
    KitTriangle(50, 10, 50, 37, 10, 37, KitRGB(1, 0, 0), 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(Px(x, y), (x >= 10 && x < 50 && y >= 10 && y < 37) ? 0x010000u : 0u) << x << "," << y;
}

TEST_F(KitDraw, TrianglesWithFarVerticesAreExactAndSafe)
{
    Fill(0);
    // The slanted sides are far outside the frame in the rows it shows, so only the top edge at y
    // = 10 matters. Coordinate differences reach 2^32 - 1, too large for an int, and the product
    // of two such values exceeds even a signed 64-bit integer.
    KitTriangle(INT_MIN, 10, INT_MAX, 10, 0, INT_MAX, KitRGB(9, 9, 9), 1);
    for (int y : {0, 9, 10, 639})
        for (int x : {0, 320, 639}) EXPECT_EQ(Px(x, y), y >= 10 ? Rgb(9, 9, 9) : 0u) << x << "," << y;
    Fill(0);
    // The long edge x + y = 640 crosses the frame; centres on it belong to the other side.
    KitTriangle(INT_MIN, INT_MIN, (1 << 30) + 640, -(1 << 30), -(1 << 30), (1 << 30) + 640,
                KitRGB(1, 1, 1), 1);
    // A pixel centre has the coordinate sum x + y + 1, so pixels with x + y = 639 lie exactly on
    // the edge and are left out. Checking each seventh row keeps the scan short.
    for (int y = 0; y < N; y += 7)
        for (int x = 0; x < N; ++x) ASSERT_EQ(Px(x, y) != 0, x + y <= 638) << x << "," << y;
    Fill(0);
    KitTriangle(INT_MAX, INT_MAX, INT_MAX - 5, INT_MAX, INT_MAX, INT_MAX - 5, KitRGB(1, 1, 1), 1);
    EXPECT_EQ(Changed(0), 0);
}

// Brute-force centre test of the band, for lines with no centre on the boundary.
bool InBand(int x, int y, int x1, int y1, int x2, int y2, double width)
{
    // Splits the vector from the line's start to the pixel centre into a part along the line and a
    // signed distance across it. For the line (10, 20) to (30, 20) with width 4, pixel (10, 18)
    // gives 0.5 along and -1.5 across and is inside; row 17 gives -2.5 and is not. The ends must
    // differ, or len is 0, and must be near enough for int subtraction.
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    const double px = x + 0.5 - x1, py = y + 0.5 - y1;
    const double along = (px * dx + py * dy) / len, across = (dx * py - dy * px) / len;
    return along >= 0 && along <= len && std::fabs(across) <= width / 2;
}

TEST_F(KitDraw, LinesAreFourPixelBandsWithSquareEnds)
{
    Fill(0);
    KitLine(10, 20, 30, 20, KitRGB(255, 0, 0), 4);
    for (int y = 15; y < 26; ++y)
        for (int x = 5; x < 35; ++x)
            EXPECT_EQ(Px(x, y) != 0, x >= 10 && x < 30 && y >= 18 && y < 22) << x << "," << y;
    Fill(0);
    KitLine(50, 60, 50, 40, KitRGB(255, 0, 0), 4);
    // This line runs upwards, from y = 60 to y = 40, and must fill the same half-open rows 40 to
    // 59 as if the ends were swapped.
    EXPECT_EQ(Changed(0), 4 * 20);
    EXPECT_NE(Px(48, 40), 0u);
    EXPECT_NE(Px(51, 59), 0u);
    EXPECT_EQ(Px(52, 50), 0u);
    // Slanted lines against the band test.
    for (const auto& l : std::vector<std::array<int, 4>>{{10, 10, 30, 20}, {100, 50, 37, 300}, {5, 200, 600, 171}}) {
        Fill(0);
        KitLine(l[0], l[1], l[2], l[3], KitRGB(255, 0, 0), 4);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < N; ++x)
                ASSERT_EQ(Px(x, y) != 0, InBand(x, y, l[0], l[1], l[2], l[3], 4)) << x << "," << y;
    }
    // A zero-length line draws nothing; so does a line without thickness.
    Fill(0);
    KitLine(100, 100, 100, 100, KitRGB(255, 0, 0), 4);
    KitLine(0, 0, 100, 100, KitRGB(255, 0, 0), 0);
    EXPECT_EQ(Changed(0), 0);
    // Other thicknesses.
    KitLine(10, 20, 30, 20, KitRGB(255, 0, 0), 1);
    // The band reaches from y = 19.5 to 20.5, so the centres of rows 19 and 20 both lie on its
    // boundary. Exactly one row may claim them, hence 20 pixels and not 40 or 0.
    EXPECT_EQ(Changed(0), 20);
}

TEST_F(KitDraw, JoinedLinesNeverOverlap)
{
    // Collinear halves cover exactly the pixels of the whole line, each once, even when
    // pixel centres fall on the shared end.
    Fill(0);
    KitBlend(KIT_BLEND_ADD, 255);
    KitLine(10, 10, 20, 20, KitRGB(1, 0, 0), 4);
    KitLine(20, 20, 30, 30, KitRGB(1, 0, 0), 4);
    // The frame is copied because the next fill overwrites it. The shared end runs along x + y =
    // 40 and passes through centres such as (19.5, 20.5), so these pixels must go to exactly one
    // of the halves.
    std::vector<std::uint32_t> halves(kit::FramePixels(), kit::FramePixels() + N * N);
    Fill(0);
    KitLine(10, 10, 30, 30, KitRGB(1, 0, 0), 4);
    for (int i = 0; i < N * N; ++i) ASSERT_EQ(halves[static_cast<std::size_t>(i)], kit::FramePixels()[i]) << i;
    EXPECT_GT(Changed(0), 0);
}

TEST_F(KitDraw, LinesWithFarEndsAreSafe)
{
    Fill(0);
    KitLine(INT_MIN, 100, INT_MAX, 100, KitRGB(1, 2, 3), 4);
    for (int y = 96; y < 104; ++y) EXPECT_EQ(Px(320, y) != 0, y >= 98 && y < 102) << y;
    EXPECT_EQ(Changed(0), 4 * N);
    // No pixels are checked after these calls; they exercise the arithmetic with extreme ends and
    // an extreme thickness, and only have to return.
    KitLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, KitRGB(1, 2, 3), INT_MAX);
    KitLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX, KitRGB(1, 2, 3), 4);
    KitLine(INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX, KitRGB(1, 2, 3), 4);
    KitTriangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 5, KitRGB(1, 2, 3), 0);
}

TEST_F(KitDraw, FreedAndMissingHandlesDoNothing)
{
    const int image = Image({0xFFFF0000}, 1, 1);
    const int soft = KitSoftImageNew(2, 2);
    // The odd start values show whether a call wrote its outputs: a successful one replaces them,
    // while for a dead handle they must still be 77 and 88.
    int w = 77, h = 88;
    EXPECT_EQ(KitImageSize(image, &w, &h), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(KitHandleFree(image), 0);
    EXPECT_EQ(KitHandleFree(soft), 0);
    // Covers a handle that has been freed, a negative one, zero, and a number that has not been
    // handed out. Freeing the dead image again must also just return -1.
    for (int dead : {image, -1, 0, 999999}) {
        w = 77;
        h = 88;
        Fill(0);
        EXPECT_EQ(KitImageSize(dead, &w, &h), -1);
        EXPECT_EQ(w, 77);
        EXPECT_EQ(h, 88);
        EXPECT_EQ(KitImageDraw(0, 0, dead), -1);
        EXPECT_EQ(KitImageDrawStretched(0, 0, 10, 10, dead), -1);
        EXPECT_EQ(KitHandleFree(dead), -1);
        EXPECT_EQ(Changed(0), 0);
    }
    for (int dead : {soft, -1}) {
        EXPECT_EQ(KitSoftImagePutPixel(dead, 0, 0, 1, 2, 3, 4), -1);
        EXPECT_EQ(KitImageFromSoftImage(dead), -1);
        EXPECT_EQ(KitSoftImageCopyRect(0, 0, 1, 1, dead, 0, 0, dead), -1);
        EXPECT_EQ(KitSoftImageFree(dead), -1);
    }
    // A soft image handle is not an image and the other way round.
    const int other = KitSoftImageNew(1, 1);
    EXPECT_EQ(KitImageDraw(0, 0, other), -1);
    EXPECT_EQ(KitImageSize(other, &w, &h), -1);
    // Numbers are never handed out again.
    EXPECT_GT(other, soft);
    // Numbers keep rising even across the two kinds. If one were reused, code holding a stale
    // handle would silently reach a newer image instead of getting -1.
    EXPECT_GT(soft, image);
}

TEST_F(KitDraw, LiveHandleCountsFollowCreationAndRelease)
{
    using kit::HandleKind;
    // The image checks count from this baseline, so they hold even if something else is alive.
    // After a call that frees everything, the expected count is plainly 0.
    const int images = kit::LiveHandleCount(HandleKind::Image);
    const int softs = kit::LiveHandleCount(HandleKind::SoftImage);
    const int a = KitSoftImageNew(3, 3);
    const int b = KitSoftImageNew(3, 3);
    const int i1 = KitImageFromSoftImage(a);
    const int i2 = KitImageFromSoftImage(b);
    EXPECT_EQ(kit::LiveHandleCount(HandleKind::Image), images + 2);
    EXPECT_EQ(kit::LiveHandleCount(HandleKind::SoftImage), softs + 2);
    EXPECT_TRUE(kit::IsLive(i1, HandleKind::Image));
    EXPECT_FALSE(kit::IsLive(i1, HandleKind::SoftImage));
    KitHandleFree(i1);
    EXPECT_EQ(kit::LiveHandleCount(HandleKind::Image), images + 1);
    EXPECT_EQ(KitSoftImageFreeAll(), 0);
    EXPECT_EQ(kit::LiveHandleCount(HandleKind::SoftImage), 0);
    EXPECT_EQ(kit::LiveHandleCount(HandleKind::Image), images + 1);
    EXPECT_EQ(KitImageDraw(0, 0, i2), 0);  // images outlive their soft image
    kit::FreeAllImages();
    EXPECT_EQ(kit::LiveHandleCount(HandleKind::Image), 0);
    EXPECT_EQ(KitImageDraw(0, 0, i2), -1);
}

TEST_F(KitDraw, SoftImageCopyIsClippedToBothImages)
{
    // Red and green hold the source position and alpha grows by 10 per pixel up to 150, so a pixel
    // copied from the wrong place shows up in its colour or its strength.
    const int src = KitSoftImageNew(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) KitSoftImagePutPixel(src, x, y, x, y, 0, 10 * (x + 4 * y));
    struct Case {
        int sx, sy, w, h, dx, dy;
    };
    // A negative source start also shifts where the copy lands. In the second case source pixel
    // (0, 0) belongs to column 2 and row 1 of the rectangle, so it arrives at (1 + 2, 1 + 1) = (3,
    // 2). A negative width copies nothing and still returns 0.
    const Case cases[] = {{0, 0, 4, 4, 0, 0}, {-2, -1, 4, 4, 1, 1}, {2, 2, 10, 10, 0, 0},
                          {0, 0, 4, 4, 3, 2}, {1, 1, 2, 2, -1, -1}, {0, 0, INT_MAX, INT_MAX, INT_MIN, 0},
                          {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0}, {0, 0, -3, 4, 0, 0}};
    for (const Case& c : cases) {
        const int dst = KitSoftImageNew(5, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) KitSoftImagePutPixel(dst, x, y, 99, 99, 99, 99);
        EXPECT_EQ(KitSoftImageCopyRect(c.sx, c.sy, c.w, c.h, src, c.dx, c.dy, dst), 0);
        // Read back by drawing the result in blend none onto black: each pixel's colour and
        // alpha show through the reference formula.
        const int image = KitImageFromSoftImage(dst);
        Fill(0);
        KitImageDraw(0, 0, image);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Works backwards from the target pixel to its place in the rectangle and then in
                // the source. The 64-bit type is needed because subtracting a target of INT_MIN
                // would overflow an int. Pixels not copied keep 0x63, which is 99, in all four
                // channels.
                const long long i = static_cast<long long>(x) - c.dx, j = static_cast<long long>(y) - c.dy;
                const long long srcX = c.sx + i, srcY = c.sy + j;
                const bool copied = i >= 0 && i < c.w && j >= 0 && j < c.h && srcX >= 0 && srcX < 4 && srcY >= 0 && srcY < 4;
                const std::uint32_t argb = copied ? (static_cast<std::uint32_t>(10 * (srcX + 4 * srcY)) << 24) |
                                                        (static_cast<std::uint32_t>(srcX) << 16) |
                                                        (static_cast<std::uint32_t>(srcY) << 8)
                                                  : 0x63636363u;
                EXPECT_EQ(Px(x, y), RefPixel(KIT_BLEND_NONE, 255, 0, argb, 255, 255, 255))
                    << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " -> " << c.dx << "," << c.dy << " at " << x << "," << y;
            }
        }
        KitSoftImageFree(dst);
    }
    // Within one image, overlapping: reads happen before writes.
    const int self = KitSoftImageNew(4, 1);
    for (int x = 0; x < 4; ++x) KitSoftImagePutPixel(self, x, 0, x + 1, 0, 0, 255);
    // Moves 1, 2, 3 one place to the right, giving 1, 1, 2, 3. A plain loop from left to right
    // would read its own output and give 1, 1, 1, 1.
    KitSoftImageCopyRect(0, 0, 3, 1, self, 1, 0, self);
    const int image = KitImageFromSoftImage(self);
    Fill(0);
    KitImageDraw(0, 0, image);
    EXPECT_EQ(Px(0, 0), 0x010000u);
    EXPECT_EQ(Px(1, 0), 0x010000u);
    EXPECT_EQ(Px(2, 0), 0x020000u);
    EXPECT_EQ(Px(3, 0), 0x030000u);
}

TEST_F(KitDraw, SoftImagePixelsAndIndependentImages)
{
    EXPECT_EQ(KitSoftImageNew(0, 5), -1);
    EXPECT_EQ(KitSoftImageNew(5, -1), -1);
    EXPECT_EQ(KitSoftImageNew(16385, 1), -1);
    // Multiplying these sides as ints would overflow, so the sizes have to be refused before a
    // pixel count is formed from them.
    EXPECT_EQ(KitSoftImageNew(INT_MAX, INT_MAX), -1);
    const int soft = KitSoftImageNew(2, 2);
    ASSERT_GT(soft, 0);
    for (const auto& at : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, 2}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(KitSoftImagePutPixel(soft, at.first, at.second, 255, 255, 255, 255), 0);
    EXPECT_EQ(KitSoftImagePutPixel(soft, 1, 1, 10, 20, 30, 255), 0);
    const int image = KitImageFromSoftImage(soft);
    KitSoftImagePutPixel(soft, 1, 1, 200, 200, 200, 255);  // later writes don't reach the image
    KitSoftImagePutPixel(soft, 0, 0, 200, 200, 200, 255);
    Fill(Rgb(5, 5, 5));
    KitImageDraw(0, 0, image);
    EXPECT_EQ(Px(0, 0), Rgb(5, 5, 5));  // new soft images start transparent
    EXPECT_EQ(Px(1, 0), Rgb(5, 5, 5));
    EXPECT_EQ(Px(1, 1), Rgb(10, 20, 30));
    KitSoftImageFree(soft);
    Fill(Rgb(5, 5, 5));
    EXPECT_EQ(KitImageDraw(0, 0, image), 0);
    EXPECT_EQ(Px(1, 1), Rgb(10, 20, 30));
}

namespace {

// The directory from gtest ends with a separator, so the name is simply appended. Each test uses
// its own file names, as tests run as separate processes could otherwise disturb each other's
// files.
std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

// Goes to libpng directly because kit::WritePng stores no alpha. The vector must hold w * h * 4
// bytes in the order red, green, blue, alpha; the row stride of 0 tells libpng that rows follow
// each other without padding. Returns false when writing fails.
bool WriteRgbaPng(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h)
{
    png_image image;
    // The simplified libpng interface expects its internal pointer to be null and the unused
    // fields to be zero before the version is set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

TEST_F(KitDraw, PngImagesKeepTheirAlpha)
{
    const std::string path = TempPath("kit_draw_alpha.png");
    ASSERT_TRUE(WriteRgbaPng(path, {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128}, 3, 1));
    const int image = KitImageFromFile(path.c_str());
    ASSERT_GT(image, 0);
    int w = 0, h = 0;
    EXPECT_EQ(KitImageSize(image, &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    Fill(Rgb(100, 100, 100));
    KitImageDraw(0, 0, image);
    EXPECT_EQ(Px(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(Px(1, 0), Rgb(100, 100, 100));
    // The last pixel is blue with alpha 128: red and green are 100 * 127 / 255 = 49, and blue is
    // (255 * 128 + 100 * 127) / 255 = 177.
    EXPECT_EQ(Px(2, 0), Rgb(49, 49, 177));
    std::remove(path.c_str());
    EXPECT_EQ(KitImageFromFile("res/no/such/file.png"), -1);
    EXPECT_EQ(KitSoftImageFromFile("res/no/such/file.png"), -1);
    const std::string junk = TempPath("kit_draw_junk.png");
    WriteFileBytes(junk, "not a png");
    // This file exists but cannot be decoded, and the caller gets the same -1 as for a missing
    // one.
    EXPECT_EQ(KitImageFromFile(junk.c_str()), -1);
    std::remove(junk.c_str());
}

TEST_F(KitDraw, SoftImageFromFileWithoutAlphaCopiesOpaque)
{
    // WritePng writes RGB: a file without alpha.
    const std::string path = TempPath("kit_draw_rgb.png");
    const std::uint32_t pixels[2] = {0xFF102030u, 0xFF405060u};
    ASSERT_TRUE(kit::WritePng(path.c_str(), pixels, 2, 1));
    const int rgb = KitSoftImageFromFile(path.c_str());
    ASSERT_GT(rgb, 0);
    const int dst = KitSoftImageNew(2, 1);
    EXPECT_EQ(KitSoftImageCopyRect(0, 0, 2, 1, rgb, 0, 0, dst), 0);
    const int image = KitImageFromSoftImage(dst);
    Fill(0);
    KitImageDraw(0, 0, image);
    EXPECT_EQ(Px(0, 0), 0x102030u);
    EXPECT_EQ(Px(1, 0), 0x405060u);
    // Pixels put into an image without alpha stay opaque.
    KitSoftImagePutPixel(rgb, 0, 0, 1, 2, 3, 0);
    const int image2 = KitImageFromSoftImage(rgb);
    KitImageDraw(0, 0, image2);
    // The alpha of 0 passed above must have no effect. Had it been kept, the earlier 0x102030
    // would still show here, since the frame is not cleared between the two draws.
    EXPECT_EQ(Px(0, 0), 0x010203u);
    std::remove(path.c_str());
}

// Soft images made from one file share its decoding until one of them is written.
TEST_F(KitDraw, WritingASoftImageFromAFileLeavesEveryOtherUseOfTheFileAlone)
{
    const std::string path = TempPath("kit_draw_shared.png");
    ASSERT_TRUE(WriteRgbaPng(path, {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255}, 3, 1));
    const int a = KitSoftImageFromFile(path.c_str());
    const int b = KitSoftImageFromFile(path.c_str());
    const int c = KitSoftImageFromFile(path.c_str());
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    // From this write on, a needs pixels of its own; b stays untouched as the control, and c is
    // changed by a copy instead of a single pixel.
    EXPECT_EQ(KitSoftImagePutPixel(a, 0, 0, 99, 0, 0, 255), 0);
    // Copying within one shared image reads the pixels as they were before the copy.
    EXPECT_EQ(KitSoftImageCopyRect(0, 0, 2, 1, c, 1, 0, c), 0);
    // The images are made after both writes. The last two load the path again, so they would show
    // the change if a write had reached the shared decoding. In c the values 10, 20, 30 become 10,
    // 10, 20.
    const int images[] = {KitImageFromSoftImage(a), KitImageFromSoftImage(b), KitImageFromSoftImage(c),
                          KitImageFromFile(path.c_str()), KitImageFromSoftImage(KitSoftImageFromFile(path.c_str()))};
    const std::uint32_t expected[][3] = {{Rgb(99, 0, 0), Rgb(20, 0, 0), Rgb(30, 0, 0)},
                                         {Rgb(10, 0, 0), Rgb(20, 0, 0), Rgb(30, 0, 0)},
                                         {Rgb(10, 0, 0), Rgb(10, 0, 0), Rgb(20, 0, 0)},
                                         {Rgb(10, 0, 0), Rgb(20, 0, 0), Rgb(30, 0, 0)},
                                         {Rgb(10, 0, 0), Rgb(20, 0, 0), Rgb(30, 0, 0)}};
    for (int i = 0; i < 5; ++i) {
        Fill(0);
        ASSERT_EQ(KitImageDraw(0, 0, images[i]), 0) << i;
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Px(x, 0), expected[i][x]) << "image " << i << " x " << x;
    }
    std::remove(path.c_str());
}

TEST_F(KitDraw, WrittenPngsAreByteIdenticalAndReadBack)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(N * N));
    std::mt19937 rng(3);
    // The top byte is set to 255 because the file stores no alpha and is read back as opaque; any
    // other value would break the comparison at the end.
    for (auto& p : pixels) p = 0xFF000000u | (rng() & 0xFFFFFF);
    const std::string a = TempPath("kit_draw_a.png"), b = TempPath("kit_draw_b.png");
    ASSERT_TRUE(kit::WritePng(a.c_str(), pixels.data(), N, N));
    ASSERT_TRUE(kit::WritePng(b.c_str(), pixels.data(), N, N));
    EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));
    std::vector<std::uint32_t> back;
    int w = 0, h = 0;
    // Starts as true so that the later check for false proves that ReadPng really set it.
    bool alpha = true;
    ASSERT_TRUE(kit::ReadPng(a.c_str(), &back, &w, &h, &alpha));
    EXPECT_EQ(w, N);
    EXPECT_EQ(h, N);
    EXPECT_FALSE(alpha);
    EXPECT_EQ(back, pixels);
    // A path that cannot be opened is reported by the return value.
    EXPECT_FALSE(kit::WritePng("/nonexistent-dir/x.png", pixels.data(), N, N));
    std::remove(a.c_str());
    std::remove(b.c_str());
}
