// The keyboard and pad focus, turns kept during a rotation, Escape back from the menus, and whole games without a mouse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/shared_state.h"
#include "app/scene_list.h"
#include "game/game_main.h"
#include "kit/input/focus_internal.h"
#include "kit/kit.h"
#include "tests/support/event_log.h"
#include "tests/support/game_fixture.h"
#include "tests/support/game_plan.h"
#include "tests/support/key_plan.h"
#include "tests/support/program_runner.h"

namespace {

// ---- the focus rules on a made-up screen ---------------------------------------------------

// Three rows with gaps, as a board with absent hexagons has them:
//   row y=100: x 100, 200, 300
//   row y=200: x  50,      250
//   row y=300: x 150, 350
constexpr int kPoints[] = {100, 100, 200, 100, 300, 100, 50, 200, 250, 200, 150, 300, 350, 300};
constexpr int kCount = 7;
constexpr int kFirst = 4;  // (250, 200)
std::vector<std::pair<int, int>> seenPointer;

class TargetScene : public Scene {
public:
    void Update() override
    {
        KitFocusTargets(7, kPoints, kCount, kFirst);
        int x = 0;
        int y = 0;
        KitMousePosition(&x, &y);
        seenPointer.emplace_back(x, y);
    }
};

Scene* MakeTargetScene() { return new TargetScene(); }

// The pointer the scene saw in the frame after each input line (one line per frame from 10 on).
std::vector<std::pair<int, int>> PointerAfter(const std::vector<std::string>& lines)
{
    HeadlessRun run;
    run.program.firstScene = &MakeTargetScene;
    run.frames = 12 + static_cast<int>(lines.size());
    run.input = "0 7 7 0\n";
    for (std::size_t i = 0; i < lines.size(); ++i) run.input += std::to_string(10 + i) + " " + lines[i] + "\n";
    seenPointer.clear();
    RunHeadless(run);
    std::vector<std::pair<int, int>> after;
    // Frame F is the F-th update (frame 1 is the first), the line of frame F acts in it.
    for (std::size_t i = 0; i < lines.size(); ++i) after.push_back(seenPointer.at(9 + i));
    return after;
}

TEST(Focus, MovesByRowsAndStaysAtEdges)
{
    using P = std::pair<int, int>;
    const struct {
        std::vector<std::string> lines;
        std::vector<P> pointer;
    } table[] = {
        // The first arrow shows the focus on the first thing without moving it.
        {{"key Left", "key Left", "key Left"}, {{250, 200}, {50, 200}, {50, 200}}},
        // Up to the horizontally nearest of the row above; its ends stay.
        {{"key Up", "key Up", "key Up", "key Right", "key Right"}, {{250, 200}, {200, 100}, {200, 100}, {300, 100}, {300, 100}}},
        // Down from x 100 to row 200: 50 is nearer than 250; from 50 down, 150 beats 350.
        {{"key Down", "key Up", "key Left", "key Down", "key Down", "key Down"},
         {{250, 200}, {200, 100}, {100, 100}, {50, 200}, {150, 300}, {150, 300}}},
        // Ties go left: from (250, 200) down, 150 and 350 are both 100 away.
        {{"key Tab", "key Down"}, {{250, 200}, {150, 300}}},
        // Tab and Shift+Tab in reading order, wrapping round.
        {{"key Tab", "key Tab", "key Tab", "key Tab", "key Shift+Tab"}, {{250, 200}, {150, 300}, {350, 300}, {100, 100}, {350, 300}}},
        // A pad's D-pad and stick move the same way; the stick only beyond its dead zone.
        {{"pad dpleft", "pad dpup", "pad stick 30000 0", "pad stick 0 0", "pad stick 3000 -2000", "pad stick 0 32767"},
         {{250, 200}, {200, 100}, {300, 100}, {300, 100}, {300, 100}, {250, 200}}},
        // A real mouse move takes over; the next arrow shows the focus again on the first thing.
        {{"key Right", "60 60 0", "key Right"}, {{250, 200}, {60, 60}, {250, 200}}},
    };
    for (const auto& c : table) {
        std::string name;
        for (const std::string& line : c.lines) name += line + "; ";
        EXPECT_EQ(PointerAfter(c.lines), c.pointer) << name;
    }
}

TEST(Focus, HeldPadDirectionRepeatsLikeAHeldKey)
{
    HeadlessRun run;
    run.program.firstScene = &MakeTargetScene;
    run.frames = 60;
    run.input = "0 7 7 0\n10 key Tab\n11 key Up\n12 pad dpleft down\n";  // on (200, 100): one left now
    seenPointer.clear();
    RunHeadless(run);
    EXPECT_EQ(seenPointer.at(11), std::make_pair(100, 100));
    // Held on at the left edge: the repeats find nothing further and it stays.
    EXPECT_EQ(seenPointer.at(55), std::make_pair(100, 100));
    run.input = "0 7 7 0\n10 key Tab\n11 key Up\n12 key Left\n13 pad dpright down\n";
    seenPointer.clear();
    RunHeadless(run);
    EXPECT_EQ(seenPointer.at(13), std::make_pair(200, 100));  // the press moves at once
    EXPECT_EQ(seenPointer.at(40), std::make_pair(200, 100));  // no repeat before the delay
    EXPECT_EQ(seenPointer.at(45), std::make_pair(300, 100));  // then it repeats
}

// ---- keys and pad buttons act only as bound ----------------------------------------------------

struct Seen {
    std::pair<int, int> pointer;
    int buttons;
};
std::vector<Seen> seenActions;

// Names points for both point actions, and binds Q to the rest from its start: the program's
// bindings (U, P, ...) are already there.
class ActionScene : public Scene {
public:
    void Init() override { KitBindKey("Q", KIT_ACTION_REST_POINT); }
    void Update() override
    {
        KitFocusTargets(7, kPoints, kCount, kFirst);
        KitFocusAction(KIT_ACTION_CLICK_POINT, 500, 20);
        KitFocusAction(KIT_ACTION_REST_POINT, 440, 30);
        int x = 0;
        int y = 0;
        KitMousePosition(&x, &y);
        seenActions.push_back(Seen{{x, y}, KitMouseButtons()});
    }
};

TEST(KitActions, KeysActOnlyAsBound)
{
    struct Local {
        static Scene* Make() { return new ActionScene(); }
    };
    HeadlessRun run;
    run.program.firstScene = &Local::Make;
    run.frames = 30;
    // K is bound to nothing; Q to the rest here; U is the program's click on its point.
    run.input = "0 7 7 0\n10 key K\n12 key Q\n14 keyup Q\n16 key U\n20 pad x\n";
    seenActions.clear();
    RunHeadless(run);
    ASSERT_GE(seenActions.size(), 25u);
    using P = std::pair<int, int>;
    EXPECT_EQ(seenActions.at(9).pointer, P(7, 7));  // K: nothing moved
    EXPECT_EQ(seenActions.at(10).buttons, 0);
    EXPECT_EQ(seenActions.at(11).pointer, P(440, 30));  // Q held: resting on its point
    EXPECT_EQ(seenActions.at(12).pointer, P(440, 30));
    EXPECT_EQ(seenActions.at(13).pointer, P(7, 7));  // let go
    EXPECT_EQ(seenActions.at(15).pointer, P(500, 20));  // U: a click on its point
    EXPECT_EQ(seenActions.at(15).buttons & 1, 1);
    EXPECT_EQ(seenActions.at(19).pointer, P(500, 20));  // the pad's X, as U
}

TEST(KitActions, BindingsRefuseTheKitsOwnKeysAndUnknownNames)
{
    EXPECT_EQ(KitBindKey("Escape", KIT_ACTION_ACTIVATE), -1);
    EXPECT_EQ(KitBindKey("return", KIT_ACTION_ALTERNATE), -1);
    EXPECT_EQ(KitBindKey("", KIT_ACTION_ACTIVATE), -1);
    EXPECT_EQ(KitBindKey("Z", 99), -1);
    EXPECT_EQ(KitBindPadButton("a", KIT_ACTION_ALTERNATE), -1);
    EXPECT_EQ(KitBindPadButton("start", KIT_ACTION_ACTIVATE), -1);
    EXPECT_EQ(KitBindPadButton("trigger", KIT_ACTION_ACTIVATE), -1);
    EXPECT_EQ(KitBindPadButton("leftshoulder", KIT_ACTION_ACTIVATE), 0);
    KitShutdown();  // which lets the bindings go
}

// ---- turns kept during a rotation -----------------------------------------------------------

TEST(NoTurnLost, ATurnAskedForDuringARotationStartsWhenItEnds)
{
    GameStepper stepper(0);
    stepper.RunToPlay();
    sGameMain* game = stepper.Game();
    std::vector<Hex> present;
    for (int r = 0; r < game->Board().hexRows; ++r) {
        for (int c = 0; c < game->Board().hexCols; ++c) {
            if (game->Board().HexagonUsable(r, c)) present.push_back(Hex{r, c});
        }
    }
    ASSERT_GE(present.size(), 2u);
    const Hex a = present.front();
    const Hex b = present.back();
    int ax = 0, ay = 0, bx = 0, by = 0;
    stepper.HexagonCentre(a.row, a.col, &ax, &ay);
    stepper.HexagonCentre(b.row, b.col, &bx, &by);
    stepper.Click(ax, ay);  // starts the first turn
    ASSERT_EQ(game->Moves().MoveCount(), 1);
    stepper.Click(bx, by, 2);  // during it: a right turn elsewhere, which waits
    stepper.Click(bx, by, 1);  // and a later left one, which replaces it
    EXPECT_EQ(game->Moves().MoveCount(), 1);
    while (game->Moves().AnimFrame() != 0 || game->Moves().MoveCount() == 1) {
        ASSERT_TRUE(stepper.Frame());
        ASSERT_LT(stepper.FrameCount(), 200);
    }
    EXPECT_EQ(game->Moves().MoveCount(), 2);
    EXPECT_EQ(game->Board().rotRow, b.row);
    EXPECT_EQ(game->Board().rotCol, b.col);
    EXPECT_EQ(game->Moves().RotDir(), 0);
    EXPECT_EQ(game->Moves().AnimFrame(), 0);  // started in the very frame the first one ended
    stepper.Frames(30);
    EXPECT_EQ(game->Moves().MoveCount(), 2);  // one waiting turn, not two
}

TEST(NoTurnLost, AnUndoAskedForDuringARotationWaitsToo)
{
    GameStepper stepper(1);
    stepper.RunToPlay();
    sGameMain* game = stepper.Game();
    int ax = 0, ay = 0;
    stepper.HexagonCentre(0, 0, &ax, &ay);
    stepper.Click(ax, ay);
    stepper.Click(568, 32);  // 一つ戻す, pale while the turn runs
    EXPECT_FALSE(game->Moves().RotIsUndo());
    stepper.Frames(12);
    EXPECT_TRUE(game->Moves().RotIsUndo());
    EXPECT_EQ(game->Moves().MoveCount(), 0);
    stepper.Frames(40);
    EXPECT_EQ(game->Moves().LastRow(), -1);
}

// ---- what a page's own 一つ戻す and 完成形を見る may do -----------------------------------------

// 一つ戻す is usable exactly while a click on the game's own would take a move back: after a
// move, during its turn (the click waits for it), not during the undo nor after it.
TEST(PageButtons, UndoUsableExactlyWhenAClickOnTheGamesOwnTakesAMoveBack)
{
    GameStepper stepper(1);
    stepper.RunToPlay();
    sGameMain* game = stepper.Game();
    const auto undoUsable = [] { return kit::FocusActionUsable(KIT_ACTION_CLICK_POINT); };
    stepper.Frame();  // the first frame of play names the points
    EXPECT_FALSE(undoUsable()) << "before a move";
    EXPECT_TRUE(kit::FocusActionUsable(KIT_ACTION_REST_POINT));
    int ax = 0, ay = 0;
    stepper.HexagonCentre(0, 0, &ax, &ay);
    stepper.Click(ax, ay);
    stepper.MoveMouse(5, 635);
    stepper.Frame();
    ASSERT_GE(game->Moves().AnimFrame(), 0);
    EXPECT_TRUE(undoUsable()) << "during the turn";
    stepper.Frames(15);
    ASSERT_EQ(game->Moves().AnimFrame(), -1);
    EXPECT_TRUE(undoUsable()) << "after the turn";
    stepper.Click(568, 32);
    stepper.Frame();
    ASSERT_TRUE(game->Moves().RotIsUndo());
    EXPECT_FALSE(undoUsable()) << "during the undo";
    stepper.Frames(40);
    EXPECT_FALSE(undoUsable()) << "after the undo";
}

// The picture chooser's box as a page reads it: named by the screen in its frame, focused exactly
// while the focus shows inside it (Enter or Space there is the click that opens the chooser).
struct ChooserSeen {
    bool has;
    bool focused;
};
std::vector<ChooserSeen> chooserSeen;

class ChooserScene : public Scene {
public:
    void Update() override
    {
        KitFocusTargets(8, kPoints, kCount, kFirst);
        if (++updates_ % 2 == 0) KitPictureChooserBox(240, 190, 260, 210);  // around (250, 200)
        int box[4] = {};
        bool focused = false;
        const bool has = kit::FocusChooserBox(box, &focused);
        EXPECT_TRUE(!has || (box[0] == 240 && box[1] == 190 && box[2] == 260 && box[3] == 210));
        chooserSeen.push_back(ChooserSeen{has, focused});
    }

private:
    int updates_ = 0;
};

TEST(PageButtons, ChooserBoxIsFocusedExactlyWhileTheFocusIsInIt)
{
    HeadlessRun run;
    run.program.firstScene = [] { return static_cast<Scene*>(new ChooserScene()); };
    run.frames = 16;
    run.input = "0 7 7 0\n10 key Tab\n12 key Left\n14 key Right\n";
    chooserSeen.clear();
    RunHeadless(run);
    ASSERT_GE(chooserSeen.size(), 15u);
    for (std::size_t i = 0; i < chooserSeen.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        const bool named = frame % 2 == 0;  // the screen names it every other frame
        EXPECT_EQ(chooserSeen[i].has, named) << "frame " << frame;
        // Tab shows the focus on the first thing, (250, 200), Left leaves for (50, 200), Right comes back.
        const bool inside = (frame >= 10 && frame < 12) || frame >= 14;
        EXPECT_EQ(chooserSeen[i].focused, named && inside) << "frame " << frame;
    }
}

// 完成形を見る held on the page rests the pointer on the game's own button while held.
TEST(PageButtons, HeldFinishedPictureShowsItAsRestingOnTheGamesOwn)
{
    GameStepper stepper(1);
    stepper.RunToPlay();
    sGameMain* game = stepper.Game();
    stepper.MoveMouse(5, 635);
    stepper.Frames(2);
    EXPECT_FALSE(game->ShowingSolution());
    kit::FocusPageRest(true);
    stepper.Frames(2);
    EXPECT_TRUE(game->ShowingSolution());
    kit::FocusPageRest(false);
    stepper.Frames(2);
    EXPECT_FALSE(game->ShowingSolution());
}

// ---- Escape on the menus -----------------------------------------------------------------------

TEST(EscapeBack, DifficultyAndPictureScreensFadeBackToTheTitle)
{
    const struct {
        const char* input;
        int leaving;
    } table[] = {
        {"10 key Return\n70 key Escape\n", 300},
        {"10 key Return\n70 key Return\n130 key Right\n131 key Return\n140 key Escape\n", 200},
        {"10 pad a\n70 pad a\n130 pad b\n", 200},
    };
    for (const auto& c : table) {
        HeadlessRun run;
        run.input = c.input;
        run.frames = 260;
        const HeadlessResult result = RunHeadless(run);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.presented, 260) << c.input << ": the game must not end";
        const std::vector<std::string> scenes = SceneEvents(result.events);
        ASSERT_GE(scenes.size(), 4u) << c.input;
        const std::size_t n = scenes.size();
        // The fade at 999, then after 80 frames a new title, the menu and the fade gone.
        const int fade = std::atoi(scenes[n - 4].c_str());
        EXPECT_EQ(scenes[n - 4], std::to_string(fade) + " add-scene 999") << c.input;
        EXPECT_EQ(scenes[n - 3], std::to_string(fade + 79) + " add-scene 100") << c.input;
        EXPECT_EQ(scenes[n - 2], std::to_string(fade + 79) + " remove-scene " + std::to_string(c.leaving)) << c.input;
        EXPECT_EQ(scenes[n - 1], std::to_string(fade + 79) + " remove-scene 999") << c.input;
    }
    // On the title Escape still ends the game.
    HeadlessRun title;
    title.input = "10 key Escape\n";
    title.frames = 100;
    EXPECT_LT(RunHeadless(title).presented, 15);
}

// ---- whole games by keys alone and by pad alone ---------------------------------------------------

void PlayWholeGames(Hand hand)
{
    constexpr std::uint32_t kSeed = 4242;
    const GamePlan plan = PlanGames(kSeed, {{0, 0}, {1, 4}, {2, 2}, {3, 5}});
    ASSERT_FALSE(plan.games.empty());
    HeadlessRun run;
    run.input = WithoutMouse(plan, hand);
    ASSERT_FALSE(run.input.empty());
    run.frames = plan.frames;
    setenv("QUORENTA_SEED", std::to_string(kSeed).c_str(), 1);
    const HeadlessResult result = RunHeadless(run);
    unsetenv("QUORENTA_SEED");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.presented, plan.frames);
    EXPECT_EQ(SceneEvents(result.events), plan.sceneEvents);
}

TEST(WholeGames, ByKeysAlone) { PlayWholeGames(Hand::Keys); }
TEST(WholeGames, ByPadAlone) { PlayWholeGames(Hand::Pad); }

}  // namespace
