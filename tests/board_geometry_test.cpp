// Board geometry: triangle size and crop for a picture, placement, cell and hexagon positions,
// the outline and the hexagon under a point.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "game/shared_state.h"
#include "game/game_main.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/pixels.h"

namespace {

// A scene of the given difficulty laid out for a picture of w x h; nothing is loaded.
std::unique_ptr<sGameMain> Board(int level, int w, int h)
{
    auto game = std::make_unique<sGameMain>(level, "");
    // SetPicture replaces the size the constructor laid out for, and FitBoard derives the
    // triangle, board and crop sizes from it, so this order matters. Tests that read screen
    // positions call PlaceBoard afterwards.
    game->ViewForTest().SetPicture(-1, w, h);
    game->ViewForTest().FitBoard();
    return game;
}

// Answers off the board, such as row -1, are passed on unchanged so that tests can check them too.
std::pair<int, int> At(const sGameMain& game, int x, int y)
{
    std::int32_t row = 0;
    std::int32_t col = 0;
    game.View().HexagonAtPoint(x, y, &row, &col);
    return {row, col};
}

TEST(FitBoard, UsualPictureOnEveryDifficulty)
{
    // Worked for level 0: the crop spans 7 half triangles of 76, so it is 532 wide and starts at
    // (640 - 532) / 2 = 54. Three rows of 131.64 make 394.9, cut to 394, so its top is (480 - 394)
    // / 2 = 43. In play the board is centred on y = 352 (352 - 197 = 155), in the results on y =
    // 264 (264 - 197 = 67).
    const struct {
        int level, boardWidth, boardHeight;
        double triWidth, triHeight;
        int cropWidth, cropLeft, cropTop, playLeft, playTop, resultsTop;
    } cases[] = {
        {0, 538, 394, 152, 131.6358590126, 532, 54, 43, 51, 155, 67},
        {1, 600, 342, 132, 114.3153512477, 594, 23, 69, 20, 181, 93},
        {2, 461, 394, 114, 98.7268942594, 456, 92, 43, 90, 155, 67},
        {3, 577, 394, 114, 98.7268942594, 570, 35, 43, 32, 155, 67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto game = Board(c.level, 640, 480);
        EXPECT_EQ(game->View().BoardWidth(), c.boardWidth);
        EXPECT_EQ(game->View().BoardHeight(), c.boardHeight);
        // The usual widths are whole numbers, so plain equality works. The height at level 0 is 76
        // * 1.7320508f, about 2.4e-6 away from the value with the exact root.
        EXPECT_EQ(game->View().TriWidth(), c.triWidth);
        // Close enough to tell the single-precision constant from the square root of 3.
        EXPECT_NEAR(game->View().TriHeight(), c.triHeight, 1e-9);
        EXPECT_EQ(game->View().CropWidth(), c.cropWidth);
        EXPECT_EQ(game->View().CropLeft(), c.cropLeft);
        EXPECT_EQ(game->View().CropTop(), c.cropTop);

        // PlaceBoard picks the top edge from the play state, so the state is set before each call.
        game->SetPlayStateForTest(PlayState::kPlaying);
        game->ViewForTest().PlaceBoard();
        EXPECT_EQ(game->View().BoardLeft(), c.playLeft);
        EXPECT_EQ(game->View().BoardTop(), c.playTop);
        game->SetPlayStateForTest(PlayState::kResults);
        game->ViewForTest().PlaceBoard();
        EXPECT_EQ(game->View().BoardTop(), c.resultsTop);
    }
}

TEST(FitBoard, LowPictureMakesAFractionalUnit)
{
    // Three rows share the 300 pixels, so a triangle is 100 high and 2 * 100 / 1.7320508 = 115.47
    // wide; 7 halves of that make 404.1, cut to 404. The board is larger than the picture, which
    // is why both crop offsets are negative: (400 - 404) / 2 = -2 and (300 - 400) / 2 = -50.
    auto game = Board(0, 400, 300);
    EXPECT_NEAR(game->View().TriWidth(), 115.470055910, 1e-8);
    EXPECT_NEAR(game->View().TriHeight(), 100.0, 1e-12);
    EXPECT_EQ(game->View().BoardWidth(), 404);
    EXPECT_EQ(game->View().BoardHeight(), 400);
    EXPECT_EQ(game->View().CropWidth(), 404);
    EXPECT_EQ(game->View().CropLeft(), -2);
    EXPECT_EQ(game->View().CropTop(), -50);
    game->ViewForTest().PlaceBoard();
    EXPECT_EQ(game->View().BoardTop(), 152);
}

TEST(FitBoard, UsualBranchFromPicturesThreeHundredNinetyFiveHigh)
{
    // Three usual rows take 3 * 131.64 = 394.9 pixels, so a picture 395 high still holds them and
    // one 394 high does not. The lower one gets smaller triangles, with half a width of 394 / (3 *
    // 1.7320508) = 75.8 instead of 76.
    auto tall = Board(0, 640, 395);
    EXPECT_EQ(tall->View().TriWidth(), 152.0);
    EXPECT_EQ(tall->View().BoardHeight(), 394);
    auto low = Board(0, 640, 394);
    EXPECT_LT(low->View().TriWidth(), 152.0);
    EXPECT_NEAR(low->View().TriWidth() / 2, 394 / (3 * static_cast<double>(1.7320508f)), 1e-12);
    EXPECT_EQ(low->View().BoardHeight(), 400);
}

TEST(FitBoard, UnloadablePictureIsLaidOutAsSixForty)
{
    // The constructor alone must leave a usable layout, so FitBoard is not called here. The sizes
    // equal the level 3 row of the 640 x 480 table.
    sGameMain game(3, "no/such/picture.png");
    EXPECT_EQ(game.View().PictureImage(), -1);
    EXPECT_EQ(game.View().PictureWidth(), 640);
    EXPECT_EQ(game.View().PictureHeight(), 480);
    EXPECT_EQ(game.View().TriWidth(), 114.0);
    EXPECT_EQ(game.View().BoardWidth(), 577);
    EXPECT_EQ(game.View().CropLeft(), 35);
}

TEST(FitBoard, OutOfRangeDifficultyIsClamped)
{
    // Level 7 must behave as 3 and -1 as 0, in the board model and in the view alike; if only one
    // of them clamped, the sizes would not match the cells.
    auto high = Board(7, 640, 480);
    EXPECT_EQ(high->Board().hexCols, 4);
    EXPECT_EQ(high->View().BoardWidth(), 577);
    auto low = Board(-1, 640, 480);
    EXPECT_EQ(low->Board().hexCols, 2);
    EXPECT_EQ(low->View().BoardWidth(), 538);
}

// The "Extra" board of a 640 x 480 picture, placed for play.
std::unique_ptr<sGameMain> ExtraInPlay()
{
    auto game = Board(3, 640, 480);
    game->SetPlayStateForTest(PlayState::kPlaying);
    game->ViewForTest().PlaceBoard();
    return game;
}

TEST(BoardPositions, ExtraCellsAndHexagonCentres)
{
    auto game = ExtraInPlay();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 10; ++col) {
            std::int32_t x = -1;
            std::int32_t y = -1;
            // Positions are relative to the board's corner and cut to whole pixels only after
            // multiplying: row 3 is 3 * 98.727 = 296.2, so 296, where adding up rows of 98 would
            // give 294.
            game->View().CellPosition(row * 10 + col, &x, &y);
            EXPECT_EQ(x, 57 * col);
            EXPECT_EQ(y, (std::vector<int>{0, 98, 197, 296})[row]);
        }
    }
    // Centres are on the screen, so they include the board's corner (32, 155). Hexagon (1, 2)
    // begins at column 2 * 2 + 1 = 5 and its centre lies two half triangles further: 32 + 57 * 7 =
    // 431. Its y is 155 + 197 = 352.
    const struct {
        int hr, hc, x, y;
    } centres[] = {{0, 0, 146, 253}, {1, 0, 203, 352}, {1, 2, 431, 352}, {0, 3, 488, 253}, {2, 3, 488, 451}};
    for (const auto& c : centres) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        game->View().HexagonCentre(c.hr, c.hc, &x, &y);
        EXPECT_EQ(x, c.x) << c.hr << "," << c.hc;
        EXPECT_EQ(y, c.y) << c.hr << "," << c.hc;
    }

    std::int32_t xs[6];
    std::int32_t ys[6];
    // Corners run clockwise from the top left. They are offsets of 57, 114 and 98 from the centre
    // (146, 253), so the bottom edge is at 351, one less than the 352 that two rows from the top
    // give.
    game->View().HexagonCorners(0, 0, xs, ys);
    EXPECT_EQ(std::vector<int>(xs, xs + 6), (std::vector<int>{89, 203, 260, 203, 89, 32}));
    EXPECT_EQ(std::vector<int>(ys, ys + 6), (std::vector<int>{155, 155, 253, 351, 351, 253}));
}

TEST(BoardPositions, OddStartMovesEveryXHalfATriangleLeft)
{
    auto game = ExtraInPlay();
    // With oddStart set, cell 3 moves from 171 to 114 and cell 0 goes to -57, left of the board's
    // corner. The hit test has to shift as well: the border between hexagons (0, 0) and (0, 1)
    // moves from x = 203 to 146.
    game->BoardForTest().oddStart = 1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    game->View().CellPosition(3, &x, &y);
    EXPECT_EQ(x, 114);
    game->View().CellPosition(0, &x, &y);
    EXPECT_EQ(x, -57);
    game->View().HexagonCentre(0, 0, &x, &y);
    EXPECT_EQ(x, 89);
    game->View().HexagonCentre(1, 0, &x, &y);
    EXPECT_EQ(x, 146);
    EXPECT_EQ(At(*game, 143, 300), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(At(*game, 146, 300), (std::pair<int, int>{0, 1}));
}

TEST(BoardPositions, OutlineIsDrawnAlongTheCorners)
{
    auto game = ExtraInPlay();
    // The centre and a point above the top edge must stay white, which shows that only the line is
    // drawn and the hexagon is not filled.
    const auto frame = RenderReference([&] { game->View().DrawHexagonOutline(0, 0, KitRGB(255, 0, 0)); });
    const auto pixel = [&](int x, int y) { return PixelAt(frame, x, y); };
    // Midpoints of the top and bottom edges, the left and right corners, and the centre.
    EXPECT_EQ(pixel(146, 155), 0xFF0000u);
    EXPECT_EQ(pixel(146, 351), 0xFF0000u);
    EXPECT_EQ(pixel(34, 253), 0xFF0000u);
    EXPECT_EQ(pixel(258, 253), 0xFF0000u);
    EXPECT_EQ(pixel(146, 253), 0xFFFFFFu);
    EXPECT_EQ(pixel(146, 150), 0xFFFFFFu);
}

TEST(HexagonAtPoint, ExtraRectanglesLikeCoursesOfBricks)
{
    auto game = ExtraInPlay();
    // Each hexagon answers for a rectangle around its centre, 114 wide and one triangle row high,
    // with odd rows shifted by 57. Row 0 starts at y = 204, half a row below the board's top.
    // Column 0 also takes points left of its rectangle, such as x = 0, and -1 starts further out.
    // Results can lie outside the board, as (2, 4) does, so callers must check the range.
    const struct {
        int x, y, row, col;
    } cases[] = {
        {200, 300, 0, 0}, {431, 352, 1, 2}, {146, 204, 0, 0},  {146, 203, -1, 0}, {202, 253, 0, 0},
        {203, 253, 0, 1}, {89, 253, 0, 0},  {40, 253, 0, 0},   {0, 253, 0, 0},    {-30, 253, 0, -1},
        {300, 150, -1, 1}, {545, 451, 2, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(At(*game, c.x, c.y), (std::pair<int, int>{c.row, c.col})) << c.x << "," << c.y;
    }
}

TEST(HexagonAtPoint, ExtremeCoordinatesAndAnEmptyBoardStayDefined)
{
    auto game = ExtraInPlay();
    for (int x : {INT_MIN, -1, 0, INT_MAX}) {
        for (int y : {INT_MIN, -1, 0, INT_MAX}) {
            const auto [row, col] = At(*game, x, y);
            // Every one of these points lies off the board.
            EXPECT_FALSE(row >= 0 && row < 3 && col >= 0 && col < 4) << x << "," << y;
        }
    }
    // Roughly (2147483647 - 204) / 98.727, cut to a whole number. An overflow on the way would
    // give a different row.
    EXPECT_EQ(At(*game, INT_MAX, INT_MAX).first, 21751757);
    EXPECT_LT(At(*game, INT_MIN, INT_MIN).first, 0);

    // A picture of size 0 gives triangles of width 0, which the hit test cannot divide by; it
    // answers (-1, -1) instead.
    auto empty = Board(3, 0, 0);
    EXPECT_EQ(empty->View().TriWidth(), 0.0);
    EXPECT_EQ(At(*empty, 300, 300), (std::pair<int, int>{-1, -1}));
}

TEST(HexagonAtMouse, ReadsTheCursor)
{
    GameStepper stepper(3);
    sGameMain* game = stepper.Game();
    game->ViewForTest().PlaceBoard();
    // This is the centre of hexagon (1, 2) once the board is placed.
    stepper.MoveMouse(431, 352);
    std::int32_t row = 0;
    std::int32_t col = 0;
    game->View().HexagonAtMouse(&row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 2);
}

TEST(PlaceBoard, ClearAnimationSlidesTheBoardUp)
{
    auto game = Board(3, 640, 480);
    game->SetPlayStateForTest(PlayState::kClearAnimation);
    // The top falls by 88 pixels over 120 frames, 155 - 88 * k / 120 with the fraction dropped: k
    // = 1 gives 0.73, so no move yet, and k = 119 gives 87, so 68. It ends on the top used for the
    // results, so the board does not jump when the state changes.
    const struct {
        int k, top;
    } cases[] = {{0, 155}, {1, 155}, {2, 154}, {60, 111}, {119, 68}, {120, 67}};
    for (const auto& c : cases) {
        // Only the difference between the two values is the animation's age; starting from 500
        // shows that the count does not have to begin at 0.
        game->SetClockForTest(500 + c.k, 500);
        game->ViewForTest().PlaceBoard();
        EXPECT_EQ(game->View().BoardTop(), c.top) << "k " << c.k;
        EXPECT_EQ(game->View().BoardLeft(), 32);
    }
    game->SetPlayStateForTest(PlayState::kResults);
    game->ViewForTest().PlaceBoard();
    EXPECT_EQ(game->View().BoardTop(), 67);
    game->SetPlayStateForTest(PlayState::kLeaving);
    game->ViewForTest().PlaceBoard();
    EXPECT_EQ(game->View().BoardTop(), 67);
}

}  // namespace
