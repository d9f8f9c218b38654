// Tests of the board's drawing: the dimmed picture, sliding pieces, the solve and the row flashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/game_main.h"
#include "tests/support/game_fixture.h"

namespace {

std::uint32_t Channel(std::uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

// The kit's brightness: c * v / 255 per channel, truncated.
std::uint32_t Dimmed(std::uint32_t rgb, std::uint32_t v)
{
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= (Channel(rgb, shift) * v / 255) << shift;
    return out;
}

// The kit's additive blend of a colour onto itself: min(255, c + c * a / 255).
std::uint32_t Flashed(std::uint32_t rgb, std::uint32_t a)
{
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t c = Channel(rgb, shift);
        out |= std::min<std::uint32_t>(255, c + c * a / 255) << shift;
    }
    return out;
}

TEST(BoardRender, MovingPieceSlidesByTruncatedSteps)
{
    GameStepper s(0);  // "Easy": triangles 152 wide
    s.RunToPlay();
    sGameMain& g = *s.Game();
    for (std::int32_t i = 0; i < g.Board().CellCount(); ++i) g.BoardForTest().pieceAt[static_cast<std::size_t>(i)] = i;
    // Only piece 2 is drawn, so nothing hides it while it slides from cell 2 (x 152) to cell 0 (x 0).
    const std::vector<int> images = g.Preparation().PieceImages();
    for (std::int32_t p = 0; p < g.Board().CellCount(); ++p) {
        if (p != 2) g.PreparationForTest().SetPieceImageForTest(p, -1);
    }

    int cx = 0;
    int cy = 0;
    s.HexagonCentre(0, 0, &cx, &cy);
    s.Click(cx, cy);  // left: direction 0, slot 2 goes to slot 0
    s.MoveMouse(2, 637);
    ASSERT_EQ(g.Moves().AnimFrame(), 0);

    // Row 130 of an upward piece is its full width; sample 10 pixels in from its left edge.
    // Worked out by hand: a slide to the left lags by up to a pixel (152 - 760 / 12 is 88.67, drawn at 89).
    const int boardY = 130;
    const int slideX[12] = {140, 127, 114, 102, 89, 76, 64, 51, 38, 26, 13, 0};
    for (int n = 1; n <= 12; ++n) {
        s.Frame();
        const int x = slideX[n - 1];
        int px = 0;
        int py = 0;
        ASSERT_TRUE(DecodePicture(s.Pixel(g.View().BoardLeft() + x + 10, g.View().BoardTop() + boardY), &px, &py)) << "frame " << n;
        EXPECT_EQ(px, g.View().CropLeft() + 152 + 10) << "frame " << n;
        EXPECT_EQ(py, g.View().CropTop() + boardY) << "frame " << n;
    }
    // The last frame applies the rotation and draws the piece at rest in its new cell.
    EXPECT_EQ(g.Moves().AnimFrame(), -1);
    EXPECT_EQ(g.Board().pieceAt[0], 2);
    EXPECT_EQ(g.Moves().MoveCount(), 1);
    for (std::int32_t p = 0; p < g.Board().CellCount(); ++p) {
        g.PreparationForTest().SetPieceImageForTest(p, images[static_cast<std::size_t>(p)]);
    }
}

TEST(BoardRender, UnderlayBrightnessFollowsThePhase)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    // Board point (470, 5) lies in cell 5 only, which no hexagon of "Easy" covers: the
    // picture shows there at the underlay's brightness.
    auto underlay = [&] {
        return s.Pixel(g.View().BoardLeft() + 470, g.View().BoardTop() + 5);
    };
    auto picture = [&] { return PictureColour(g.View().CropLeft() + 470, g.View().CropTop() + 5); };

    s.Frame();
    EXPECT_EQ(underlay(), Dimmed(picture(), 128));

    s.MoveMouse(440, 32);  // on the finished-picture button
    s.Frames(2);           // the bar sets the flag, the board shows it a frame later
    EXPECT_EQ(underlay(), Dimmed(picture(), 224));
    // No pieces while the finished picture shows: a covered point shows the picture too.
    EXPECT_EQ(s.Pixel(g.View().BoardLeft() + 160, g.View().BoardTop() + 120), Dimmed(PictureColour(g.View().CropLeft() + 160, g.View().CropTop() + 120), 224));

    s.MoveMouse(2, 637);
    s.Frame();
    s.SolveWithOneClick();
    s.RunUntilClearFrame(60);
    s.Frame();
    EXPECT_EQ(underlay(), Dimmed(picture(), 191));
    s.RunUntilClearFrame(121);
    s.Frame();
    ASSERT_EQ(g.Play().State(), PlayState::kResults);
    EXPECT_EQ(underlay(), picture());
}

TEST(BoardRender, SolveStartsTheClearAnimationAndResultsFollowAfter120Frames)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    s.SolveWithOneClick();
    const std::int32_t solveFrame = g.Play().FramesPlayed() - 1;  // counted up after the solve frame was drawn
    EXPECT_EQ(g.Play().ClearedAt(), solveFrame);
    EXPECT_TRUE(g.Board().IsSolved());

    // Solve frame: pieces at rest at home, row 0 flashed at 255, row 1 not yet.
    // Board point (160, 120): cell 2 (row 0); (160, 140): cell 8 (row 1).
    const std::uint32_t row0 = PictureColour(g.View().CropLeft() + 160, g.View().CropTop() + 120);
    const std::uint32_t row1 = PictureColour(g.View().CropLeft() + 160, g.View().CropTop() + 140);
    EXPECT_EQ(s.Pixel(g.View().BoardLeft() + 160, g.View().BoardTop() + 120), Flashed(row0, 255));
    EXPECT_EQ(s.Pixel(g.View().BoardLeft() + 160, g.View().BoardTop() + 140), row1);

    s.Frames(119);
    EXPECT_EQ(g.Play().State(), PlayState::kClearAnimation);
    s.Frame();  // f = 120
    EXPECT_EQ(g.Play().State(), PlayState::kResults);
    EXPECT_EQ(g.Play().FramesPlayed() - g.Play().ClearedAt(), 121);
}

TEST(BoardRender, LastRowFlashIsCutShortWithFourRows)
{
    GameStepper s(2);  // "Hard": four triangle rows, each flash staggered by 24 frames
    s.RunToPlay();
    sGameMain& g = *s.Game();
    s.SolveWithOneClick();
    s.RunUntilClearFrame(120);
    s.Frame();
    ASSERT_EQ(g.Play().State(), PlayState::kResults);  // f = 120 was drawn in the clear animation

    // Board (114, 376) lies in cell (3, 1) only, (114, 207) in cell (2, 1) only.
    const std::uint32_t row3 = PictureColour(g.View().CropLeft() + 114, g.View().CropTop() + 376);
    const std::uint32_t row2 = PictureColour(g.View().CropLeft() + 114, g.View().CropTop() + 207);
    EXPECT_EQ(s.Pixel(g.View().BoardLeft() + 114, g.View().BoardTop() + 376), Flashed(row3, 51));
    EXPECT_EQ(s.Pixel(g.View().BoardLeft() + 114, g.View().BoardTop() + 207), row2);

    s.Frame();  // results: the picture alone, no flash
    EXPECT_EQ(s.Pixel(g.View().BoardLeft() + 114, g.View().BoardTop() + 376), row3);
}

TEST(BoardRender, FinishedPictureDuringTheClearAnimationAndAfter)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    s.SolveWithOneClick();
    // Board point (160, 120): cell 2, in row 0, which flashes from the solve on.
    auto shown = [&] { return s.Pixel(g.View().BoardLeft() + 160, g.View().BoardTop() + 120); };
    auto picture = [&] { return PictureColour(g.View().CropLeft() + 160, g.View().CropTop() + 120); };

    s.MoveMouse(440, 32);  // the bar sets the flag in f = 1, the board shows it in f = 2
    s.Frames(2);
    ASSERT_EQ(g.Play().FramesPlayed() - g.Play().ClearedAt() - 1, 2);
    EXPECT_EQ(shown(), Dimmed(picture(), 224)) << "no pieces, no flash, no brightening";

    s.RunUntilClearFrame(121);
    s.Frame();
    ASSERT_EQ(g.Play().State(), PlayState::kResults);
    g.SetShowingSolutionForTest(true);  // no bar any more to clear it
    s.Frame();
    EXPECT_EQ(shown(), picture());
}

TEST(BoardRender, UndoEndingAtHomeSolves)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    for (std::int32_t i = 0; i < g.Board().CellCount(); ++i) g.BoardForTest().pieceAt[static_cast<std::size_t>(i)] = i;
    int x = 0;
    int y = 0;
    s.HexagonCentre(1, 1, &x, &y);
    s.Click(x, y, 2);  // right: a move away from solved
    s.MoveMouse(2, 637);
    s.Frames(12);
    ASSERT_EQ(g.Play().State(), PlayState::kPlaying);
    ASSERT_FALSE(g.Board().IsSolved());

    s.Click(560, 40);  // undo
    ASSERT_EQ(g.Moves().AnimLength(), 30);
    s.MoveMouse(2, 637);
    s.Frames(29);
    EXPECT_EQ(g.Play().State(), PlayState::kPlaying);
    s.Frame();
    EXPECT_EQ(g.Play().State(), PlayState::kClearAnimation);
    EXPECT_EQ(g.Moves().MoveCount(), 0);
    EXPECT_EQ(g.Moves().LastRow(), -1);
}

}  // namespace
