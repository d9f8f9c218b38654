// Change tracking: every presented frame equals a full redraw, and the changed rectangles cover every change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/game_main.h"
#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/draw/frame_changes.h"
#include "kit/kit.h"
#include "tests/support/game_plan.h"
#include "tests/support/program_runner.h"

namespace {

// Draws the same frames with change tracking off and then on, and requires both runs to show the
// same pixels. RunFrames does this for short drawing functions and keeps whole frames, while the
// whole-game test goes through RunHeadless and keeps a Digest of each. In the tracked runs a
// RectWindow copies just the reported rectangles, so a change outside them shows up as a stale
// pixel. Tracking is set for the whole process, so it is turned back on afterwards.
constexpr int N = KIT_FRAME_SIZE;

// Folds two pixels at a time into the hash, so N * N must be even or the last step would read past
// the end. The multiplier is odd, which makes each step reversible: frames that differ in a single
// pair always get different digests.
std::uint64_t Digest(const std::uint32_t* pixels)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < N * N; i += 2) {
        const std::uint64_t word = (std::uint64_t{pixels[i]} << 32) | pixels[i + 1];
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}

// A window that, like the real ones, only takes the changed rectangles from each present.
class RectWindow {
public:
    RectWindow() : shown_(static_cast<std::size_t>(N) * N, 0u) {}

    // Copies the rectangles; returns an empty string, or what is wrong with them.
    std::string Take(const std::uint32_t* pixels, std::span<const kit::FrameRect> changed)
    {
        if (changed.size() > static_cast<std::size_t>(kit::kMaxChangedRects)) return "too many rectangles";
        std::vector<std::uint8_t> covered(static_cast<std::size_t>(N) * N, 0);
        for (const kit::FrameRect& r : changed) {
            // The right and bottom edges are exclusive: if N is 640, x 600 with w 40 just fits,
            // and w 41 is refused before the copy could write out of bounds.
            if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > N || r.y + r.h > N) {
                return "rectangle outside the frame";
            }
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x);
                    // The old count decides: 0 lets the pixel through, 1 means an overlap.
                    // Rectangles that only touch, such as x 0 w 10 and x 10 w 5, pass.
                    if (covered[i]++) return "rectangles overlap";
                    shown_[i] = pixels[i];
                }
            }
        }
        if (std::memcmp(shown_.data(), pixels, shown_.size() * sizeof(std::uint32_t)) != 0) {
            return "a change outside the rectangles";
        }
        return "";
    }

private:
    std::vector<std::uint32_t> shown_;
};

// ---- small frames drawn straight with the kit ------------------------------------------------

struct Frames {
    std::vector<std::vector<std::uint32_t>> pixels;
    std::vector<std::size_t> rectCounts;
    std::vector<std::string> problems;
};

// Runs `count` frames of `draw` on the headless kit; each present goes through a RectWindow.
Frames RunFrames(bool tracking, int count, const std::function<void(int frame)>& draw)
{
    Frames out;
    RectWindow window;
    kit::HeadlessOptions options;
    // One more than the loop needs, so that its own count ends the run. An early stop returns
    // fewer frames, which the callers' size checks catch.
    options.frames = count + 1;
    options.onChanges = [&](int frame, const std::uint32_t* pixels, std::span<const kit::FrameRect> changed) {
        out.pixels.emplace_back(pixels, pixels + N * N);
        out.rectCounts.push_back(changed.size());
        const std::string problem = window.Take(pixels, changed);
        if (!problem.empty()) out.problems.push_back("frame " + std::to_string(frame) + ": " + problem);
    };
    kit::SetChangeTracking(tracking);
    kit::SetBackend(kit::MakeHeadlessBackend(std::move(options)));
    EXPECT_EQ(KitStartup(), 0);
    for (int f = 1; f <= count; ++f) {
        if (KitPumpEvents() != 0) break;
        draw(f);
        KitPresent();
    }
    KitShutdown();
    kit::SetBackend(nullptr);
    kit::SetChangeTracking(true);
    return out;
}

// A 40 x 30 image of half-transparent stripes.
int StripeImage()
{
    const int soft = KitSoftImageNew(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) KitSoftImagePutPixel(soft, x, y, x * 6, 255 - y * 8, 90, (x / 4) % 2 ? 255 : 100);
    const int image = KitImageFromSoftImage(soft);
    KitSoftImageFree(soft);
    return image;
}

// draw runs once untracked and once tracked, so its result must depend on the frame number alone,
// which starts at 1. Settings it changes carry over unless it puts them back.
struct Case {
    const char* name;
    int frames;
    std::function<void(int frame)> draw;
};

TEST(FrameChanges, TrackedFramesEqualFullRedraws)
{
    const Case cases[] = {
        {"a still frame, then one box moving a pixel a frame", 8,
         [](int f) {
             KitClearFrame();
             KitBox(100, 100, 300, 200, KitRGB(20, 200, 90), 1);
             // Frames 1 to 3 are the same. The box then moves from x 14..64 to 15..65 and on, so
             // the pixels it leaves must be reported too.
             if (f > 3) KitBox(10 + f, 400, 60 + f, 420, KitRGB(200, 0, 0), 0);
         }},
        {"the same calls under another blend, brightness, clip or clear colour", 10,
         [](int f) {
             // The drawing calls keep their arguments throughout. Frames 3, 5, 7 and 9 each change
             // one setting and the even frame after each puts it back, so both directions must be
             // noticed from the settings alone.
             KitClearColour(f == 9 ? 10 : 255, 255, 255);
             KitClearFrame();
             if (f == 3) KitBlend(KIT_BLEND_ALPHA, 128);
             if (f == 5) KitBrightness(128, 200, 255);
             if (f == 7) KitClipRect(150, 0, 640, 640);
             KitTriangle(100, 100, 400, 150, 200, 380, KitRGB(0, 90, 250), 1);
             KitLine(20, 600, 620, 500, KitRGB(250, 90, 0), 9);
             KitBlend(KIT_BLEND_NONE, 0);
             KitBrightness(255, 255, 255);
             KitClipRect(0, 0, 640, 640);
         }},
        {"no clear: alpha drawing piles up on what the last frame left", 6,
         [](int f) {
             if (f == 1) KitClearFrame();
             // Frames 2 to 6 make identical calls but give different pixels, so equal calls alone
             // must not count as an unchanged frame.
             KitBlend(KIT_BLEND_ALPHA, 60);
             KitBox(200, 200, 420, 300, KitRGB(255, 0, 0), 1);
             KitBlend(KIT_BLEND_NONE, 0);
         }},
        {"a clear after drawing wipes it; the frame after draws only the clear", 4,
         [](int f) {
             KitBox(0, 0, 640, 640, KitRGB(0, 0, 0), 1);
             KitClearFrame();
             if (f % 2) KitBox(300, 300, 340, 340, KitRGB(0, 0, 255), 1);
         }},
        {"shapes far outside the frame, thick lines, outlines on the edges", 6,
         [](int f) {
             KitClearFrame();
             // 2000000000 is close to the int limit of 2147483647, so even doubling it overflows
             // 32 bits; the shape has to be cut to the frame without that.
             KitTriangle(-100000, -5, 320 + f, 700, 2000000000, 100, KitRGB(10, 10, 10), 1);
             KitTriangle(0, 0, 639, 0, 0, 639 - f, KitRGB(255, 0, 255), 0);
             KitLine(-50, 320, 320, 320 + f, KitRGB(0, 128, 0), 300);
             KitBox(-10, 630 - f, 700, 700, KitRGB(0, 0, 0), 0);
         }},
        {"an image freed and made again every frame after it is drawn, dimmed and added", 6,
         [](int f) {
             KitClearFrame();
             const int image = StripeImage();
             KitImageDraw(50 + f * 3, 60, image);
             KitBrightness(120, 120, 120);
             KitImageDrawStretched(300, 300, 380 + f, 500, image);
             KitBrightness(255, 255, 255);
             KitBlend(KIT_BLEND_ADD, 100);
             KitImageDraw(60, 60, image);
             KitBlend(KIT_BLEND_NONE, 0);
             // Freed before RunFrames presents the frame, so drawing that is put off until then
             // must still have the picture.
             KitHandleFree(image);
         }},
        {"text, and its font freed after drawing; broken UTF-8 next to other text", 5,
         [](int f) {
             KitClearFrame();
             const int font = KitFontNew("", 24, 1, 0);
             KitTextDraw(20, 20, "クォレンタ", KitRGB(0, 0, 0), font);
             // A three-byte character cut off after two bytes. The text at y 140 instead starts
             // with two continuation bytes that no lead byte opens.
             KitTextDraw(20, 80, "\xE3\x81", KitRGB(0, 0, 0), font);
             KitTextDraw(20, 140, "\x81\x82 time", KitRGB(0, 0, 0), font);
             KitFormatTextDraw(20, 200, KitRGB(0, 0, 200), font, "%d:%02d", f / 3, f % 3);
             KitFontFree(font);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frames full = RunFrames(false, c.frames, c.draw);
        const Frames tracked = RunFrames(true, c.frames, c.draw);
        ASSERT_EQ(tracked.pixels.size(), static_cast<std::size_t>(c.frames));
        ASSERT_EQ(full.pixels.size(), tracked.pixels.size());
        for (std::size_t i = 0; i < full.pixels.size(); ++i) {
            // Compared with == inside ASSERT_TRUE so that a failure prints the frame number and
            // not two whole pixel arrays.
            ASSERT_TRUE(full.pixels[i] == tracked.pixels[i]) << "frame " << i + 1 << " differs from a full redraw";
        }
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(tracked.problems.empty()) << tracked.problems.front();
    }
}

TEST(FrameChanges, AnUnchangedFramePresentsNothingAndASmallChangeLittle)
{
    const Frames frames = RunFrames(true, 4, [](int f) {
        KitClearFrame();
        KitBox(100, 100, 300, 200, KitRGB(20, 200, 90), 1);
        if (f == 4) KitBox(500, 500, 501, 501, KitRGB(0, 0, 0), 1);
    });
    ASSERT_EQ(frames.rectCounts.size(), 4u);
    EXPECT_EQ(frames.rectCounts[0], 1u) << "the first frame is sent whole";
    EXPECT_EQ(frames.rectCounts[1], 0u);
    EXPECT_EQ(frames.rectCounts[2], 0u);
    EXPECT_EQ(frames.rectCounts[3], 1u);
    EXPECT_TRUE(frames.problems.empty()) << frames.problems.front();
}

// ---- whole games -----------------------------------------------------------------------------

constexpr std::uint32_t kSeed = 4242;

TEST(FrameChanges, WholeGamesPresentEveryFrameAsAFullRedrawWould)
{
    const GamePlan plan = PlanGames(kSeed, {{3, 1}, {0, 4}, {2, 3}, {1, 0}});
    ASSERT_EQ(plan.games.size(), 4u) << "the shuffles could not be mirrored";
    HeadlessRun run;
    run.input = plan.script;
    run.frames = plan.frames;
    // The program must shuffle with the seed the plan was made from, or the script would not fit
    // the boards. Both runs need it, so it is unset after the second.
    setenv("QUORENTA_SEED", std::to_string(kSeed).c_str(), 1);

    std::vector<std::uint64_t> full;
    run.onPresent = [&](int, const std::uint32_t* pixels) { full.push_back(Digest(pixels)); };
    // The instructions' blink is a program-wide global that outlives an in-process run.
    instructionsBlink = 0;
    kit::SetChangeTracking(false);
    const HeadlessResult fullRun = RunHeadless(run);
    kit::SetChangeTracking(true);
    instructionsBlink = 0;

    RectWindow window;
    std::size_t index = 0;
    int idle = 0;
    int partial = 0;
    std::vector<std::string> problems;
    // Without this the tracked run would go on adding digests to full, the list it is compared
    // with.
    run.onPresent = nullptr;
    run.onChanges = [&](int frame, const std::uint32_t* pixels, std::span<const kit::FrameRect> changed) {
        if (changed.empty()) ++idle;
        if (changed.size() > 1 || (changed.size() == 1 && changed[0].w * changed[0].h < N * N)) ++partial;
        const std::string problem = window.Take(pixels, changed);
        if (!problem.empty() && problems.size() < 5) problems.push_back("frame " + std::to_string(frame) + ": " + problem);
        // The bound covers a tracked run with extra frames; the check of index against full.size()
        // below then reports the difference in length.
        if (index < full.size() && Digest(pixels) != full[index] && problems.size() < 5) {
            problems.push_back("frame " + std::to_string(frame) + " differs from the full redraw");
        }
        ++index;
    };
    const HeadlessResult trackedRun = RunHeadless(run);
    unsetenv("QUORENTA_SEED");

    EXPECT_EQ(fullRun.events, trackedRun.events);
    EXPECT_EQ(full.size(), static_cast<std::size_t>(plan.frames));
    EXPECT_EQ(index, full.size());
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Menus waiting for a click and a board at rest send nothing; a hover or a turn sends a part.
    EXPECT_GT(idle, plan.frames / 4);
    EXPECT_GT(partial, 0);
}

}  // namespace
