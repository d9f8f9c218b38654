// Tests of the status bar (undo, finished picture, counter, clock) and of the banner and results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "game/game_main.h"
#include "game/game_observer.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/pixels.h"

namespace {

constexpr std::uint32_t kBar = 0xE0F4F4;          // KitRGB(224, 244, 244)
constexpr std::uint32_t kUndoFull = 0x00E000;     // KitRGB(0, 224, 0)
constexpr std::uint32_t kUndoPale = 0x9FF39F;     // green at alpha 96 over white
constexpr std::uint32_t kUndoHovered = 0x00A700;  // black at alpha 64 over the green
constexpr std::uint32_t kPictureButton = 0x00C0FF;
constexpr std::uint32_t kPictureButtonFaint = 0x8BE0F8;    // at alpha 96 over the bar
constexpr std::uint32_t kPictureButtonShowing = 0x008FBF;  // black at alpha 64 over it

// Where text is: the pixels that differ from the background in [x1, x2) x [y1, y2), cut to
// their bounding box, so two texts compare whatever their colour and place.
struct InkMask {
    int left = 0;  // where the box was found; not part of the shape
    int width = 0;
    int height = 0;
    std::vector<bool> ink;
    bool SameShape(const InkMask& other) const
    {
        return width == other.width && height == other.height && ink == other.ink;
    }
};

template <typename PixelAtXY>
InkMask MaskOf(PixelAtXY pixel, std::uint32_t background, int x1, int y1, int x2, int y2)
{
    int left = x2, top = y2, right = x1, bottom = y1;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (pixel(x, y) == background) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    InkMask mask;
    if (right <= left) return mask;
    mask.left = left;
    mask.width = right - left;
    mask.height = bottom - top;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) mask.ink.push_back(pixel(x, y) != background);
    }
    return mask;
}

// The text set alone, black on white.
InkMask TextMask(const char* text)
{
    const auto frame = RgbOnly(RenderReference([&] { KitTextDraw(0, 0, text, KitRGB(0, 0, 0), uiFont); }));
    return MaskOf([&](int x, int y) { return PixelAt(frame, x, y); }, 0xFFFFFF, 0, 0, 400, 40);
}

TEST(StatusBar, MoveCounterAndClockFormats)
{
    // The count right-aligned in three; the clock in seconds under a minute, then minutes and
    // two-digit seconds. The bar's left part shows the counter above the clock and nothing else.
    struct Case {
        std::int32_t moves;
        std::int32_t frames;
        const char* counter;
        const char* clock;
    };
    const Case cases[] = {
        {0, 59, "現在   0 手", " 0 秒経過"},
        {7, 3599, "現在   7 手", "59 秒経過"},
        {42, 3600, "現在  42 手", "1 分 00 秒経過"},
        {123, 3900, "現在 123 手", "1 分 05 秒経過"},
        {-1, 36059, "現在  -1 手", "10 分 00 秒経過"},
    };
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    const auto pixel = [&](int x, int y) { return s.Pixel(x, y); };
    for (const Case& c : cases) {
        g.MovesForTest().SetMoveCountForTest(c.moves);
        g.SetClockForTest(c.frames, g.Play().ClearedAt());
        s.Frame();
        const InkMask counter = MaskOf(pixel, kBar, 0, 0, 380, 36);
        const InkMask clock = MaskOf(pixel, kBar, 0, 36, 380, 64);
        const InkMask counterText = TextMask(c.counter);
        const InkMask clockText = TextMask(c.clock);
        EXPECT_GT(counter.width, 0);
        EXPECT_TRUE(counter.SameShape(counterText)) << c.counter;
        EXPECT_TRUE(clock.SameShape(clockText)) << c.clock;
        // The lines start together, so a leading space shows as the clock's ink starting later.
        EXPECT_EQ(clock.left - counter.left, clockText.left - counterText.left) << c.clock;
    }
}

TEST(StatusBar, UndoButtonStatesAndSingleUndo)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    int x = 0;
    int y = 0;
    s.HexagonCentre(0, 1, &x, &y);
    const int edgeY = g.View().BoardTop() - 1;  // the outline's top edge, above the pieces

    // Before any move: pale, and the mouse on it does nothing.
    s.Click(560, 40);
    EXPECT_EQ(s.Pixel(514, 18), kUndoPale);
    EXPECT_EQ(g.Moves().MoveCount(), 0);
    EXPECT_EQ(g.Moves().AnimFrame(), -1);

    s.Click(x, y, 2);
    s.MoveMouse(2, 637);
    s.Frame();
    EXPECT_EQ(s.Pixel(514, 18), kUndoPale) << "disabled while the move animates";
    s.Frames(11);
    EXPECT_EQ(s.Pixel(514, 18), kUndoFull);
    const std::uint32_t edge = s.Pixel(x, edgeY);

    // Hovered: darker, with the last move's hexagon outlined in green at additive 192.
    s.MoveMouse(560, 40);
    s.Frame();
    EXPECT_EQ(s.Pixel(514, 18), kUndoHovered);
    const std::uint32_t green = std::min<std::uint32_t>(255, ((edge >> 8) & 0xFF) + 192);
    EXPECT_EQ(s.Pixel(x, edgeY), (edge & 0xFF00FF) | (green << 8));

    s.Click(560, 40);
    EXPECT_EQ(g.Moves().MoveCount(), 0);
    EXPECT_TRUE(g.Moves().RotIsUndo());
    EXPECT_EQ(g.Moves().RotDir(), 0);  // the opposite of the right-click move
    s.Frames(30);
    EXPECT_EQ(g.Moves().AnimFrame(), -1);
    EXPECT_EQ(g.Moves().LastRow(), -1);
    EXPECT_EQ(s.Pixel(514, 18), kUndoPale);

    // A second undo waits for another move.
    s.Click(560, 40);
    EXPECT_EQ(g.Moves().MoveCount(), 0);
    EXPECT_EQ(g.Moves().AnimFrame(), -1);
}

TEST(StatusBar, UndoDoesNothingOnceTheBoardIsSolved)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    s.SolveWithOneClick();
    ASSERT_EQ(g.Moves().MoveCount(), 1);
    const int from = s.FrameCount();
    s.Click(560, 40);  // the undo button, still on screen early in the clear animation
    s.Frames(2);
    EXPECT_EQ(g.Moves().AnimFrame(), -1);
    EXPECT_TRUE(g.Board().IsSolved());
    EXPECT_EQ(g.Moves().MoveCount(), 1);
    EXPECT_EQ(s.Pixel(514, 30), kUndoPale) << "drawn as unavailable, not hovered";
    for (int f = from; f <= s.FrameCount(); ++f) {
        for (const std::string& event : s.EventsAt(f)) EXPECT_EQ(event.find("undo.wav"), std::string::npos) << event;
    }
    s.RunUntilClearFrame(121);
    EXPECT_EQ(g.Play().State(), PlayState::kResults);
    EXPECT_EQ(g.Moves().MoveCount(), 1) << "the results count every move made";
}

TEST(StatusBar, UndoMarkerBlinksFourFramesOnFourOff)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    int x = 0;
    int y = 0;
    s.HexagonCentre(1, 0, &x, &y);
    s.Click(x, y);
    s.MoveMouse(2, 637);
    s.Frames(12);
    s.Click(560, 40);
    ASSERT_EQ(g.Moves().AnimFrame(), 0);
    s.MoveMouse(2, 637);
    std::int32_t ex = 0;
    std::int32_t ey = 0;
    g.View().HexagonCentre(1, 0, &ex, &ey);
    const int edgeY = ey - static_cast<int>(g.View().TriHeight());  // top edge of hexagon (1, 0)
    std::string seen;
    std::string expected;
    for (int n = 1; n <= 30; ++n) {
        s.Frame();
        // Green 255 added saturates the green channel; the board's colours never reach 200.
        seen += ((s.Pixel(ex - 20, edgeY) >> 8) & 0xFF) == 255 ? '#' : '.';
        expected += n < 30 && (n / 4) % 2 == 0 ? '#' : '.';
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(expected, "###....####....####....####...");
}

TEST(StatusBar, FinishedPictureButton)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    s.Frame();
    EXPECT_EQ(s.Pixel(386, 18), kPictureButton);
    s.MoveMouse(440, 32);
    s.Frame();
    EXPECT_TRUE(g.ShowingSolution());
    s.Frame();
    EXPECT_EQ(s.Pixel(386, 18), kPictureButtonShowing);
    s.MoveMouse(496, 32);  // just right of the button
    s.Frame();
    EXPECT_FALSE(g.ShowingSolution());

    // While a rotation animates the button is faint and does not show the picture.
    int x = 0;
    int y = 0;
    s.HexagonCentre(0, 0, &x, &y);
    s.Click(x, y);
    s.MoveMouse(440, 32);
    s.Frame();
    EXPECT_EQ(s.Pixel(386, 18), kPictureButtonFaint);
    EXPECT_FALSE(g.ShowingSolution());
    s.Frames(11);
    EXPECT_EQ(g.Moves().AnimFrame(), -1);
    s.Frame();
    EXPECT_TRUE(g.ShowingSolution());
}

TEST(StatusBar, BarSlidesUpDuringTheClearAnimation)
{
    struct Case {
        int d;
        int y0;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, -1}, {60, -32}, {119, -63}};
    GameStepper s(0);
    s.RunToPlay();
    s.MoveMouse(2, 637);
    s.SolveWithOneClick();
    sGameMain& g = *s.Game();
    for (const Case& c : cases) {
        if (c.d > 0) {
            s.RunUntilClearFrame(c.d);
            s.Frame();
        }
        ASSERT_EQ(g.Play().FramesPlayed() - g.Play().ClearedAt() - 1, c.d);
        if (c.y0 + 63 >= 0) {
            EXPECT_EQ(s.Pixel(300, c.y0 + 63), kBar) << "d " << c.d;
        }
        EXPECT_NE(s.Pixel(300, c.y0 + 64), kBar) << "d " << c.d;
        if (c.d == 60) {
            // Half way up, the buttons still answer the mouse.
            EXPECT_EQ(s.Pixel(386, c.y0 + 40), kPictureButton);
            // The bar's offset in the frame about to run.
            auto nextY0 = [&] { return (g.Play().ClearedAt() - g.Play().FramesPlayed()) * 64 / 120; };
            s.MoveMouse(440, nextY0() + 16);
            s.Frame();
            EXPECT_TRUE(g.ShowingSolution());
            s.MoveMouse(440, nextY0() + 15);
            s.Frame();
            EXPECT_FALSE(g.ShowingSolution());
            s.MoveMouse(2, 637);
        }
    }
    s.RunUntilClearFrame(120);
    s.Frame();
    EXPECT_EQ(g.Play().State(), PlayState::kResults);
    for (int yy = 0; yy < 64; ++yy) EXPECT_NE(s.Pixel(300, yy), kBar) << "row " << yy;
}

// Hears nothing but the solve, and answers it with the record given.
class RecordAnswer final : public GameObserver {
public:
    explicit RecordAnswer(SolveOutcome outcome) : outcome_(outcome) { ObserveGames(this); }
    ~RecordAnswer() { ObserveGames(nullptr); }
    void Shuffled(const sGameMain&, const std::vector<std::int32_t>&) override {}
    void Resumed(const sGameMain&) override {}
    void Moved(const sGameMain&, std::int32_t, std::int32_t, bool, int) override {}
    void Ended(const sGameMain&) override {}
    std::optional<SolveOutcome> Solved(const sGameMain&) override { return outcome_; }
    void Gone(const sGameMain&) override {}

private:
    SolveOutcome outcome_;
};

TEST(StatusBar, ResultsShowMovesTimeDifficultyAndThePuzzlesBests)
{
    const struct {
        std::optional<SolveOutcome> outcome;  // none: no records kept
        const char* moves;
        const char* time;
    } cases[] = {
        {std::nullopt, "", ""},
        {SolveOutcome{true, false, false, 1, 3725}, "ベスト 1 手", "ベスト 1:02.08"},
        {SolveOutcome{false, false, true, 7, 59}, "ベスト 7 手", "ベスト 0:00.98"},
        {SolveOutcome{false, true, true, 1234, 360000}, "ベスト 1234 手", "ベスト 100:00.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome ? c.moves : "no records");
        std::optional<RecordAnswer> answer;
        if (c.outcome) answer.emplace(*c.outcome);
        GameStepper s(0);
        s.RunToPlay();
        s.SolveWithOneClick();
        s.RunUntilClearFrame(121);
        sGameMain& g = *s.Game();
        ASSERT_EQ(g.Play().State(), PlayState::kResults);
        ASSERT_EQ(g.SolveRecord().has_value(), c.outcome.has_value());
        g.SetClockForTest(3725 + 300, 3725);
        g.MovesForTest().SetMoveCountForTest(12);
        s.Frame();
        const int bigFont = KitFontNew("メイリオ", 32, 0, 0);
        const auto reference = RenderReference([&] {
            const KitColour black = KitRGB(0, 0, 0);
            const KitColour grey = KitRGB(48, 48, 48);
            const KitColour orange = KitRGB(255, 160, 0);
            KitTextDraw(96 - KitTextWidth("所要手数", uiFont) / 2, 548, "所要手数", black, uiFont);
            KitTextDraw(96 - KitTextWidth("12", uiFont), 572, "12", black, bigFont);
            KitTextDraw(256 - KitTextWidth("所要時間", uiFont) / 2, 548, "所要時間", black, uiFont);
            KitTextDraw(256 - KitTextWidth("1:02.08", uiFont), 572, "1:02.08", black, bigFont);
            KitTextDraw(352, 528, "Easy クリア!", orange, uiFont);
            KitTextDraw(352, 552, "クリックするとタイトルに戻ります。", grey, uiFont);
            if (!c.outcome) return;
            KitTextDraw(96 - KitTextWidth(c.moves, uiFont) / 2, 612, c.moves, grey, uiFont);
            KitTextDraw(256 - KitTextWidth(c.time, uiFont) / 2, 612, c.time, grey, uiFont);
            if (c.outcome->newMoves) KitTextDraw(96 - KitTextWidth("新記録!", uiFont) / 2, 528, "新記録!", orange, uiFont);
            if (c.outcome->newTime) KitTextDraw(256 - KitTextWidth("新記録!", uiFont) / 2, 528, "新記録!", orange, uiFont);
        });
        KitFontFree(bigFont);
        // Below the picture, which ends at y 504 in the results.
        EXPECT_TRUE(RegionEqual(s, reference, 0, 510, 640, 640));
    }
}

TEST(StatusBar, ResultsTakeTheFirstClickOnlyAfterTheyAppear)
{
    for (int clickAt : {120, 121}) {
        GameStepper s(0);
        s.RunToPlay();
        s.SolveWithOneClick();
        sGameMain& g = *s.Game();
        s.RunUntilClearFrame(clickAt - 1);
        s.Click(300, 300);  // the held count is 1 in frame d = clickAt
        const int frame = s.FrameCount();
        const std::vector<std::string> events = s.EventsAt(frame);
        const bool added = std::find(events.begin(), events.end(), "add-scene 999") != events.end();
        if (clickAt == 120) {
            EXPECT_FALSE(added);
            EXPECT_EQ(g.Play().State(), PlayState::kResults);
            EXPECT_FALSE(s.HasLayer(999));
        } else {
            EXPECT_TRUE(added);
            EXPECT_EQ(g.Play().State(), PlayState::kLeaving);
            // No second transition for a second click.
            s.Click(300, 300);
            const auto& all = s.controls.events;
            EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                    [](const std::string& line) { return line.ends_with(" add-scene 999"); }),
                      1);
        }
    }
}

}  // namespace
