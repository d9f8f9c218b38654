// The sign that M switched the sound off or on: a speaker in a frame corner for a second, over the game's frame.
#include "kit/system/mute_sign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kit/kit.h"

namespace kit {

namespace {

constexpr int kShownFrames = 60;
constexpr int kSide = 36;
constexpr FrameRect kSign{KIT_FRAME_SIZE - kSide - 8, 8, kSide, kSide};

int framesLeft = 0;
bool signMuted = false;
bool repaintCorner = false;

// What covers a point of the sign (in sign pixels): 0 nothing, 1 the white speaker or its sound
// waves, 2 the red stroke.
int ShapeAt(float x, float y, bool muted)
{
    if (muted) {
        // The stroke from top left to bottom right, 3 px wide.
        const float d = std::fabs((x - y)) / std::sqrt(2.0f);
        if (d < 1.6f && x > 6 && x < 30) return 2;
    }
    if (x >= 7 && x < 13 && y >= 14 && y < 22) return 1;  // the box
    if (x >= 12 && x < 20) {  // the cone, widening to the right
        const float half = 4.0f + (x - 12.0f) * 0.75f;
        if (std::fabs(y - 18.0f) < half) return 1;
    }
    if (!muted && x >= 22) {  // two waves
        const float r = std::hypot(x - 17.0f, y - 18.0f);
        if (std::fabs(y - 18.0f) < (x - 17.0f) * 1.1f && (std::fabs(r - 7.5f) < 1.2f || std::fabs(r - 12.0f) < 1.2f)) {
            return 1;
        }
    }
    return 0;
}

std::uint32_t Mix(std::uint32_t under, std::uint32_t over, int alpha256)
{
    std::uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((under >> shift) & 0xFF);
        const int b = static_cast<int>((over >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(a + (b - a) * alpha256 / 256) << shift;
    }
    return out;
}

void DrawSign(std::uint32_t* pixels, bool muted)
{
    for (int y = 0; y < kSide; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(kSign.y + y) * KIT_FRAME_SIZE + kSign.x;
        for (int x = 0; x < kSide; ++x) {
            // A dark square, see-through enough to keep the game behind it in view.
            std::uint32_t p = Mix(row[x], 0xFF202020u, 180);
            // 4 x 4 samples a pixel: smooth edges.
            int white = 0;
            int red = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const int shape = ShapeAt(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f, muted);
                    white += shape == 1;
                    red += shape == 2;
                }
            }
            if (white) p = Mix(p, 0xFFFFFFFFu, white * 16);
            if (red) p = Mix(p, 0xFFFF4040u, red * 16);
            row[x] = p;
        }
    }
}

}  // namespace

void ShowMuteSign(bool muted)
{
    framesLeft = kShownFrames;
    signMuted = muted;
}

void ResetMuteSign()
{
    framesLeft = 0;
    repaintCorner = false;
}

bool PresentWithMuteSign(Backend& backend, std::uint32_t* pixels, std::span<const FrameRect> changed)
{
    if (framesLeft == 0 && !repaintCorner) return backend.Present(pixels, changed);
    // The corner joins the changed rectangles (the whole frame when they are as many as a present takes).
    std::vector<FrameRect> rects(changed.begin(), changed.end());
    if (static_cast<int>(rects.size()) < kMaxChangedRects) {
        rects.push_back(kSign);
    } else {
        rects.assign(1, FrameRect{0, 0, KIT_FRAME_SIZE, KIT_FRAME_SIZE});
    }
    if (framesLeft == 0) {
        repaintCorner = false;
        return backend.Present(pixels, rects);
    }
    std::array<std::uint32_t, kSide * kSide> under;
    for (int y = 0; y < kSide; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(kSign.y + y) * KIT_FRAME_SIZE + kSign.x;
        std::copy(row, row + kSide, under.begin() + y * kSide);
    }
    DrawSign(pixels, signMuted);
    const bool shown = backend.Present(pixels, rects);
    for (int y = 0; y < kSide; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(kSign.y + y) * KIT_FRAME_SIZE + kSign.x;
        std::copy(under.begin() + y * kSide, under.begin() + (y + 1) * kSide, row);
    }
    if (--framesLeft == 0) repaintCorner = true;
    return shown;
}

}  // namespace kit
