// Tests of the play flow: the overlay, clicks on hexagons, the close question and a whole game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "app/scene_list.h"
#include "game/board_model.h"
#include "game/game_main.h"
#include "kit/draw/draw_internal.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/input_script.h"
#include "tests/support/program_runner.h"
#include "tests/support/shuffle_mirror.h"

namespace {

// Undoes the shuffle by putting piece i in cell i, so that a test can compare the board with a
// fresh BoardModel given the same turns. Only pieceAt changes; the move count and the last move
// stay as they were.
void IdentityBoard(sGameMain& g)
{
    for (std::int32_t i = 0; i < g.Board().CellCount(); ++i) g.BoardForTest().pieceAt[static_cast<std::size_t>(i)] = i;
}

// A click during a rotation is kept, not dropped: the turn starts in the frame the running
// rotation ends, with its sound then, as if it had been asked for in that frame.
TEST(PlayFlow, ClickWhileARotationAnimatesWaitsForItsEnd)
{
    GameStepper s(0);
    s.RunToPlay();
    sGameMain& g = *s.Game();
    IdentityBoard(g);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    s.HexagonCentre(0, 0, &x0, &y0);
    s.HexagonCentre(1, 1, &x1, &y1);

    const std::vector<std::string> rotateSound{"sound-play res/snd/rotate.wav once"};
    s.Click(x0, y0);
    ASSERT_EQ(g.Moves().AnimFrame(), 0);
    EXPECT_EQ(s.EventsAt(s.FrameCount()), rotateSound);
    s.Click(x1, y1, 2);  // during the animation
    EXPECT_TRUE(s.EventsAt(s.FrameCount()).empty()) << "no sound until the kept turn starts";
    // The second click itself took two frames, so the first turn has gone from frame 0 to 2. The
    // kept turn is not counted, and the board still names hexagon (0, 0), until it starts.
    EXPECT_EQ(g.Moves().AnimFrame(), 2);
    EXPECT_EQ(g.Moves().MoveCount(), 1);
    EXPECT_EQ(g.Board().rotRow, 0);
    EXPECT_EQ(g.Board().rotCol, 0);
    // The highlight of the hexagon under the mouse still shows: its top edge is lit.
    EXPECT_GE((s.Pixel(x1, g.View().BoardTop() + static_cast<int>(g.View().TriHeight()) - 1) >> 16) & 0xFF, 200u);

    // With the mouse in the bottom left corner, the kept turn can reach hexagon (1, 1) only if the
    // click's own target was remembered.
    s.MoveMouse(2, 637);
    int soundFrame = -1;
    // Stepping one frame at a time and stopping at the sound leaves the game in the very frame the
    // kept turn starts, which is why AnimFrame must read 0 below. The limit of 12 keeps a lost
    // turn from looping forever.
    for (int i = 0; i < 12 && soundFrame < 0; ++i) {
        s.Frames(1);
        if (s.EventsAt(s.FrameCount()) == rotateSound) soundFrame = s.FrameCount();
    }
    ASSERT_GE(soundFrame, 0) << "the kept turn started when the first rotation ended";
    EXPECT_EQ(g.Moves().AnimFrame(), 0);
    EXPECT_EQ(g.Moves().MoveCount(), 2);
    EXPECT_EQ(g.Board().rotRow, 1);
    EXPECT_EQ(g.Board().rotCol, 1);
    EXPECT_EQ(g.Moves().RotDir(), 1);
    s.Frames(20);
    // The model replays the same two turns, direction 0 for the left button and 1 for the right,
    // so a turn that was lost, doubled or reversed shows up in pieceAt.
    BoardModel expected = BoardModel::ForDifficulty(0);
    expected.RotateHexagon(0, 0, 0);
    expected.RotateHexagon(1, 1, 1);
    EXPECT_EQ(g.Board().pieceAt, expected.pieceAt);
    EXPECT_EQ(g.Moves().AnimFrame(), -1);
}

TEST(PlayFlow, HeldButtonRotatesOnce)
{
    for (int buttons : {1, 2}) {
        GameStepper s(1);
        s.RunToPlay();
        sGameMain& g = *s.Game();
        int x = 0, y = 0;
        s.HexagonCentre(1, 2, &x, &y);
        s.MoveMouse(x, y);
        // Set directly instead of through Click, so the button stays down for all 60 frames. A
        // turn lasts 12 frames, so a game that read the held button anew after each turn would
        // count several moves.
        s.controls.buttons = buttons;
        s.Frames(60);  // long past the end of the first rotation
        EXPECT_EQ(g.Moves().MoveCount(), 1) << "buttons " << buttons;
        EXPECT_EQ(g.Moves().LastDir(), buttons == 1 ? 0 : 1);
    }
}

TEST(PlayFlow, BothButtonsTogetherTurnWithTheLeftDirection)
{
    GameStepper s(0);
    s.RunToPlay();
    int x = 0, y = 0;
    s.HexagonCentre(0, 1, &x, &y);
    // Button bits combine: 1 is left and 2 is right, so 3 presses both in the same frame. One turn
    // must result, not two.
    s.Click(x, y, 3);
    EXPECT_EQ(s.Game()->Moves().MoveCount(), 1);
    EXPECT_EQ(s.Game()->Moves().RotDir(), 0);
}

TEST(PlayFlow, ClicksOffTheBoardOrOnAnAbsentHexagonDoNothing)
{
    GameStepper s(2);  // "Hard": hexagon (1, 2) is absent
    s.RunToPlay();
    sGameMain& g = *s.Game();
    int x = 0, y = 0;
    s.HexagonCentre(1, 2, &x, &y);
    s.Click(x, y);
    s.Click(620, 630, 2);
    s.Click(-40, 300);
    EXPECT_EQ(g.Moves().MoveCount(), 0);
    EXPECT_EQ(g.Moves().AnimFrame(), -1);
    // These direct calls bypass the mouse lookup, so StartRotation itself has to refuse the absent
    // hexagon, the negative row and the column past the end. It returns 0 and leaves the last move
    // at -1, as if no turn had been asked for.
    EXPECT_EQ(g.StartRotation(1, 2, false, 0), 0);
    EXPECT_EQ(g.StartRotation(-1, 0, false, 0), 0);
    EXPECT_EQ(g.StartRotation(0, 3, true, 0), 0);
    EXPECT_EQ(g.Moves().MoveCount(), 0);
    EXPECT_EQ(g.Moves().LastRow(), -1);
}

TEST(PlayFlow, ClickClosingTheOverlayDoesNotRotate)
{
    for (bool hold : {false, true}) {
        GameStepper s(0);
        s.RunToInstructions();
        sGameMain& g = *s.Game();
        EXPECT_EQ(g.Play().FramesPlayed(), 0);
        s.Frames(30);
        EXPECT_EQ(g.Play().FramesPlayed(), 0) << "the clock waits for the overlay";
        int x = 0, y = 0;
        s.HexagonCentre(0, 0, &x, &y);
        if (hold) {
            s.MoveMouse(x, y);
            s.controls.buttons = 1;
            // Two frames, as many as Click takes, so both variants reach the check below with
            // exactly one frame played. The button then stays down for 20 more frames, in which it
            // must not pass for a new click on the hexagon.
            s.Frames(2);
        } else {
            s.Click(x, y);
        }
        EXPECT_EQ(g.Play().State(), PlayState::kPlaying);
        EXPECT_EQ(g.Play().FramesPlayed(), 1) << "the closing click's frame already counts";
        s.Frames(20);
        EXPECT_EQ(g.Moves().MoveCount(), 0) << (hold ? "held" : "released");
        EXPECT_EQ(g.Moves().AnimFrame(), -1);
    }
}

TEST(PlayFlow, InstructionsPromptKeepsItsBlinkPhaseAcrossGames)
{
    // The counter is a global that outlives the game, so it is zeroed here to make the totals
    // exact. Reaching the instructions adds nothing: 9 frames and the 2 of the click give 11, and
    // one frame of the second game gives 12.
    instructionsBlink = 0;
    {
        GameStepper s(0);
        s.RunToInstructions();
        s.Frames(9);
        s.Click(2, 637);  // two more overlay frames: the press and the click
    }
    EXPECT_EQ(instructionsBlink, 11);
    GameStepper s(0);
    s.RunToInstructions();
    s.Frame();
    EXPECT_EQ(instructionsBlink, 12);
}

// The phases in which the close button's rules differ.
enum class Phase { Wipe, Instructions, Playing, Clearing, Results, Leaving };

// The phases build on each other: each step starts from the state the one before it left and
// returns once the wanted phase is reached. An ASSERT failing in here leaves only this helper, not
// the test that called it.
void RunToPhase(GameStepper& s, Phase phase)
{
    if (phase == Phase::Wipe) {
        while (s.Game()->Play().State() != PlayState::kWipe) s.Frame();
        s.Frames(5);
        return;
    }
    s.RunToInstructions();
    if (phase == Phase::Instructions) return;
    s.Click(2, 637);
    if (phase == Phase::Playing) return;
    s.SolveWithOneClick();
    if (phase == Phase::Clearing) return;
    s.Frames(120);
    ASSERT_EQ(s.Game()->Play().State(), PlayState::kResults);
    if (phase == Phase::Results) return;
    s.Click(2, 637);
    ASSERT_EQ(s.Game()->Play().State(), PlayState::kLeaving);
}

TEST(PlayFlow, CloseButtonAsksOnlyFromTheInstructionsToTheResults)
{
    struct Case {
        Phase phase;
        bool asks;
    };
    const Case cases[] = {
        {Phase::Wipe, false},    {Phase::Instructions, true}, {Phase::Playing, true},
        {Phase::Clearing, true}, {Phase::Results, false},     {Phase::Leaving, false},
    };
    for (const Case& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(c.phase) << (yes ? " yes" : " no"));
            GameStepper s(0);
            RunToPhase(s, c.phase);
            // Taken before the press, so that after a "no" the game can be shown to be in the same
            // state as before.
            const PlayState state = s.Game()->Play().State();
            // The answer has to be in place before the frame runs, because the question is asked
            // and answered within that single frame.
            s.controls.answerYes = yes;
            s.controls.closePresses = 1;
            const bool running = s.Frame();
            if (!c.asks) {
                // The close button ends the program at once.
                EXPECT_FALSE(running);
                EXPECT_EQ(s.controls.questions, 0);
                continue;
            }
            EXPECT_EQ(s.controls.questions, 1);
            EXPECT_EQ(s.EventsAt(s.FrameCount()),
                      std::vector<std::string>{"message 終了確認 | ゲームを終了しますか?"});
            if (yes) {
                EXPECT_FALSE(running);
                EXPECT_TRUE(quitRequested);
            } else {
                EXPECT_TRUE(running);
                EXPECT_FALSE(quitRequested);
                EXPECT_EQ(s.Game()->Play().State(), state);
                s.Frames(3);  // the request was cleared: no second question
                EXPECT_EQ(s.controls.questions, 1);
                EXPECT_FALSE(s.Ended());
            }
        }
    }
}

// ---- a whole game through the program's own frame loop ---------------------------

constexpr int kSeed = 4242;
// Does not own the game. It keeps its old value after the scene list destroys the scene, so
// WholeGameAlive must be asked before it is followed.
sGameMain* wholeGame = nullptr;

Scene* MakeEasyGame()
{
    wholeGame = new sGameMain(0, CodedPicturePath().c_str());
    return wholeGame;
}

// Compares addresses only and never follows wholeGame, so it can be called after the game is gone.
bool WholeGameAlive()
{
    for (const SceneEntry& entry : sceneList) {
        if (entry.scene.get() == wholeGame) return true;
    }
    return false;
}

TEST(PlayFlow, WholeGameToTheResultsAndBack)
{
    // Where the shuffle will leave the board, and the moves that undo it.
    const BoardModel layout = BoardModel::ForDifficulty(0);
    const std::vector<Hex> turned = ShuffleMirror(kSeed).Next(0);
    ASSERT_EQ(turned.size(), 3u);
    // The kit's own generator, seeded as the run will seed it, makes the same board.
    BoardModel check = layout;
    // Checks the mirror against the real shuffle before the script relies on it. If the two
    // disagreed, the undoing clicks would not solve the board and the failure would show up far
    // from its cause.
    kit::SeedRandom(kSeed);
    check.Shuffle(KitRandom);
    BoardModel replayed = layout;
    for (const Hex& hex : turned) replayed.RotateHexagon(hex.row, hex.col, 1);
    ASSERT_EQ(replayed.pieceAt, check.pieceAt);

    // "Easy" on a 640 x 480 picture: hexagon centres in play.
    const int centreX[2][2] = {{203, 355}, {279, 431}};
    const int centreY[2] = {286, 418};

    Script script;
    // The instructions appear at frame 124, so by 140 the overlay is up and waiting.
    script.Click(140, 2, 637);                           // close the overlay
    script.At(150, centreX[0][1], centreY[0]);           // hover
    script.Click(160, centreX[0][1], centreY[0], 1);     // turn anticlockwise ...
    script.Click(180, 560, 40);                          // ... and take it back
    script.Click(220, centreX[1][0], centreY[1], 2);     // clockwise ...
    script.Click(240, centreX[1][0], centreY[1], 1);     // ... and anticlockwise again
    script.At(260, 440, 32);                             // rest on the finished picture
    int frame = 290;
    for (const Hex& hex : UndoingClicks(turned)) {
        // Clicks come 20 frames apart, longer than the 12 of a turn, so each starts at once
        // instead of being kept for later.
        script.Click(frame, centreX[hex.row][hex.col], centreY[hex.row]);
        frame += 20;
    }
    // Taking off 20 cancels the loop's last step, and the board counts as solved when the last
    // turn ends, 12 frames after its click. Three clicks at 290, 310 and 330 give 342.
    const int solveFrame = frame - 20 + 12;
    script.At(solveFrame + 5, 2, 637);
    // The clear animation lasts 120 frames, so with the solve at 342 the results open at 462 and
    // this click comes at 482.
    const int resultsClick = solveFrame + 140;
    script.Click(resultsClick, 300, 300);

    std::map<int, PlayState> state;
    std::map<int, std::int32_t> moves;
    std::map<int, std::uint8_t> showing;
    HeadlessRun run;
    run.input = script.text;
    run.frames = 700;
    run.program.firstScene = &MakeEasyGame;
    run.program.firstLayer = 400;
    run.onPresent = [&](int f, const std::uint32_t*) {
        // The run goes on after the game has been removed, and from then on wholeGame must not be
        // read. Frames without a living game get no entry in the maps.
        if (!WholeGameAlive()) return;
        state[f] = wholeGame->Play().State();
        moves[f] = wholeGame->Moves().MoveCount();
        showing[f] = wholeGame->ShowingSolution();
    };
    // Must be set before the run starts, so that its shuffle matches the one mirrored above. It is
    // removed afterwards to keep later tests in this process unseeded.
    setenv("QUORENTA_SEED", std::to_string(kSeed).c_str(), 1);
    const HeadlessResult result = RunHeadless(run);
    unsetenv("QUORENTA_SEED");
    EXPECT_EQ(result.exitCode, 0);

    EXPECT_EQ(state[139], PlayState::kInstructions);
    EXPECT_EQ(state[140], PlayState::kPlaying);
    EXPECT_EQ(moves[160], 1);
    EXPECT_EQ(moves[180], 0);  // the undo
    // Frame 252 is the end of the turn clicked at 240. Turning back by hand counts as a move of
    // its own, giving 2, whereas the take-back at 180 lowered the count to 0.
    EXPECT_EQ(moves[252], 2);
    EXPECT_EQ(showing[270], 1);
    EXPECT_EQ(state[solveFrame - 1], PlayState::kPlaying);
    EXPECT_EQ(state[solveFrame], PlayState::kClearAnimation);
    EXPECT_EQ(state[solveFrame + 119], PlayState::kClearAnimation);
    EXPECT_EQ(state[solveFrame + 120], PlayState::kResults);
    EXPECT_EQ(state[resultsClick], PlayState::kLeaving);
    // The two moves from before plus the three that undo the shuffle.
    EXPECT_EQ(moves[resultsClick], 5);

    // Event lines begin with their frame number, so this also pins the transition to the very
    // frame of the click.
    const std::string added = std::to_string(resultsClick) + " add-scene 999";
    EXPECT_NE(std::find(result.events.begin(), result.events.end(), added), result.events.end());
    // The return transition hands over to a new title and takes the game away.
    bool titleBack = false;
    bool gameGone = false;
    // Searched by substring because the frames of these two events are not fixed here; the order
    // in which they come is not checked either.
    for (const std::string& line : result.events) {
        titleBack = titleBack || line.find("add-scene 100") != std::string::npos;
        gameGone = gameGone || line.find("remove-scene 400") != std::string::npos;
    }
    EXPECT_TRUE(titleBack);
    EXPECT_TRUE(gameGone);
}

}  // namespace
