// Tests of the game in a page: the quit that returns to the title, close presses that end nothing, and the touch words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "game/game_main.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"

namespace {

// Whether two frames differ anywhere in rows y1 <= y < y2.
bool RowsDiffer(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int y1, int y2)
{
    for (std::size_t i = static_cast<std::size_t>(y1) * 640; i < static_cast<std::size_t>(y2) * 640; ++i) {
        if (a[i] != b[i]) return true;
    }
    return false;
}

std::vector<std::uint32_t> Frame(const GameStepper& s)
{
    std::vector<std::uint32_t> pixels(640 * 640);
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 640; ++x) pixels[static_cast<std::size_t>(y) * 640 + x] = s.Pixel(x, y);
    }
    return pixels;
}

enum class Phase { Instructions, Playing, Clearing };

// In a page the question's はい fades back to a fresh title, as after a finished game, instead
// of ending the program; the game takes no input while it fades.
TEST(Page, QuitAnsweredYesFadesBackToTheTitle)
{
    for (Phase phase : {Phase::Instructions, Phase::Playing, Phase::Clearing}) {
        SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(phase));
        GameStepper s(0);
        s.controls.page = true;
        s.RunToInstructions();
        if (phase != Phase::Instructions) s.RunToPlay();
        if (phase == Phase::Clearing) s.SolveWithOneClick();
        const PlayState state = s.Game()->Play().State();
        const std::int32_t moves = s.Game()->Moves().MoveCount();
        EXPECT_EQ(KitProgramCanEnd(), 0);

        s.controls.answerYes = true;
        s.controls.closePresses = 1;
        ASSERT_TRUE(s.Frame());
        EXPECT_EQ(s.controls.questions, 1);
        EXPECT_FALSE(quitRequested);
        ASSERT_TRUE(s.Game());
        EXPECT_TRUE(s.Game()->Quitting());
        EXPECT_TRUE(s.HasLayer(999));
        const std::vector<std::string> events = s.EventsAt(s.FrameCount());
        EXPECT_EQ(events.front(), "message 終了確認 | ゲームを終了しますか?");

        // Clicks on the board and on the bar, and a second close press, do nothing now.
        int x = 0, y = 0;
        s.HexagonCentre(1, 1, &x, &y);
        s.Click(x, y);
        s.Click(568, 32);
        s.controls.closePresses = 1;
        EXPECT_TRUE(s.Frame());
        EXPECT_EQ(s.controls.questions, 1);
        EXPECT_EQ(s.Game()->Moves().MoveCount(), moves);
        if (phase != Phase::Clearing) {
            EXPECT_EQ(s.Game()->Play().State(), state);
        }

        for (int i = 0; i < 80 && s.Game(); ++i) ASSERT_TRUE(s.Frame());
        EXPECT_FALSE(s.Game());
        EXPECT_FALSE(s.HasLayer(999));
        EXPECT_TRUE(s.HasLayer(100));
        // The title's close press, Escape's, would end a program: the page has nothing to end.
        s.controls.closePresses = 1;
        EXPECT_TRUE(s.Frame());
        EXPECT_FALSE(s.Ended());
        EXPECT_TRUE(s.HasLayer(100));
    }
}

// From the results on a close press ends the program; in a page it does nothing.
TEST(Page, ClosePressOnTheResultsEndsNothing)
{
    GameStepper s(0);
    s.controls.page = true;
    s.RunToPlay();
    s.SolveWithOneClick();
    s.RunUntilClearFrame(125);
    ASSERT_EQ(s.Game()->Play().State(), PlayState::kResults);
    s.controls.closePresses = 1;
    EXPECT_TRUE(s.Frame());
    EXPECT_EQ(s.controls.questions, 0);
    EXPECT_EQ(s.Game()->Play().State(), PlayState::kResults);
}

// After a touch the instructions picture and the prompts speak of taps; after the mouse, of
// clicks again, pixel for pixel as before.
TEST(Page, TouchSwitchesTheWordsAndTheMouseSwitchesThemBack)
{
    GameStepper s(0);
    s.RunToInstructions();
    // The prompt blinks: each compared frame starts at the same phase.
    auto instructions = [&](bool touch) {
        s.controls.touch = touch;
        instructionsBlink = 0;
        s.Frame();
        EXPECT_EQ(KitTouchInput(), touch ? 1 : 0);
        return Frame(s);
    };
    const std::vector<std::uint32_t> mouse = instructions(false);
    const std::vector<std::uint32_t> touch = instructions(true);
    EXPECT_TRUE(RowsDiffer(mouse, touch, 200, 408)) << "the instructions picture";
    EXPECT_TRUE(RowsDiffer(mouse, touch, 424, 448)) << "the prompt";
    EXPECT_FALSE(RowsDiffer(mouse, touch, 0, 200));
    EXPECT_FALSE(RowsDiffer(mouse, touch, 448, 640));
    EXPECT_EQ(instructions(false), mouse);

    s.RunToPlay();
    s.SolveWithOneClick();
    s.RunUntilClearFrame(125);
    s.controls.touch = false;
    s.Frame();
    const std::vector<std::uint32_t> clickResults = Frame(s);
    s.controls.touch = true;
    s.Frame();
    const std::vector<std::uint32_t> tapResults = Frame(s);
    EXPECT_TRUE(RowsDiffer(clickResults, tapResults, 552, 576)) << "the results' prompt";
    EXPECT_FALSE(RowsDiffer(clickResults, tapResults, 64, 552));
}

}  // namespace
