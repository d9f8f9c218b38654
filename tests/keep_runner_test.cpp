// The kept game through the runner: killed at random frames and brought back whole, いいえ, solved and quit games forgotten, two windows on one store, links and FIFOs, the size limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/board_model.h"
#include "game/kept_game.h"
#include "tests/support/commands.h"
#include "tests/support/event_log.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/game_plan.h"
#include "tests/support/input_script.h"
#include "tests/support/pixels.h"
#include "tests/support/shuffle_mirror.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Both numbers go to the runner through TestGame() and into HexagonPoint() for the clicks. If the
// two uses differed, the clicks would miss their hexagons.
constexpr int kDifficulty = 1;
constexpr int kPicture = 2;
// QUORENTA_TEST_GAME starts the game in frame 1; its instructions show from frame 125.
constexpr int kInstructionsClick = 130;
// Twenty frames after the instructions are clicked away. The kill frames and run lengths below are
// counted from here.
constexpr int kFirstMove = 150;

struct Turn {
    Hex hex;
    int dir = 0;  // 0 left click, 1 right click
};

// A game on the test layout: random turns that never solve the board, and the clicks that
// then solve it from any point: each turn taken back, last first, then the shuffle undone.
struct KeptPlan {
    // The runner has to be started with this seed, or it shuffles another board and the planned
    // clicks lose their meaning.
    std::uint32_t seed = 0;
    std::vector<Hex> shuffle;
    std::vector<Turn> turns;
};

// Shuffles a model board as the runner will, then draws turns until enough are accepted. The same
// seed and count give the same plan, and a longer plan begins with the turns of a shorter one.
KeptPlan PlanTurns(std::uint32_t seed, int count)
{
    KeptPlan plan;
    plan.seed = seed;
    ShuffleMirror mirror(seed);
    plan.shuffle = mirror.Next(kDifficulty);
    BoardModel board = BoardModel::ForDifficulty(kDifficulty);
    // The shuffle turns every hexagon with dir 1, which is why Solution() undoes it with dir 0.
    for (const Hex& h : plan.shuffle) board.RotateHexagon(h.row, h.col, 1);
    std::mt19937 random(seed);
    while (static_cast<int>(plan.turns.size()) < count) {
        const Turn turn{{static_cast<int>(random() % board.hexRows), static_cast<int>(random() % board.hexCols)},
                        static_cast<int>(random() % 2)};
        // The turn is tried on a copy, so a rejected draw leaves the board as it was.
        BoardModel next = board;
        // A result other than 1 is no usable turn. A solving turn is passed over because it would
        // end the game, and the clicks after it would no longer be moves.
        if (next.RotateHexagon(turn.hex.row, turn.hex.col, turn.dir) != 1 || next.IsSolved()) continue;
        board = next;
        plan.turns.push_back(turn);
    }
    return plan;
}

// The turns that solve the board after the first `kept` turns of the plan.
std::vector<Turn> Solution(const KeptPlan& plan, int kept)
{
    std::vector<Turn> solution;
    // Starts at the last kept turn and ignores the later ones: with kept = 3 it takes back turns
    // 2, 1 and 0. With kept = 0 only the shuffle is left to undo.
    for (int i = kept - 1; i >= 0; --i) {
        // The opposite way is 1 - dir, so a left turn is answered by a right one and the reverse.
        solution.push_back({plan.turns[static_cast<std::size_t>(i)].hex, 1 - plan.turns[static_cast<std::size_t>(i)].dir});
    }
    // Comes after the loop because the shuffle was made first and so must be undone last.
    for (const Hex& h : UndoingClicks(plan.shuffle)) solution.push_back({h, 0});
    return solution;
}

// Clicks the turns from `frame` on, `spacing` frames apart; returns the frame of each click.
std::vector<int> ClickTurns(Script& script, const std::vector<Turn>& turns, int frame, int spacing)
{
    std::vector<int> frames;
    for (const Turn& turn : turns) {
        const auto point = HexagonPoint(kDifficulty, kPicture, turn.hex);
        // Dir 0 is button 1 and dir 1 is button 2. The mouse is back at its resting point one
        // frame later, so the spacing must be more than one frame.
        script.Click(frame, point.first, point.second, turn.dir == 0 ? 1 : 2).At(frame + 1, kRestX, kRestY);
        frames.push_back(frame);
        // Two turns from frame 150, 14 apart, are clicked in frames 150 and 164. The spacing must
        // leave room for the 12 frames of a rotation.
        frame += spacing;
    }
    return frames;
}

// Gives the moves as game.txt should hold them, one letter a turn, for the first count turns;
// count must not exceed the number of turns.
std::string KeptMoves(const std::vector<Turn>& turns, std::size_t count)
{
    const BoardModel layout = BoardModel::ForDifficulty(kDifficulty);
    std::string moves;
    for (std::size_t i = 0; i < count; ++i) {
        // The hexagons are numbered row by row. The letter tells number and way at once: hexagon 2
        // is c when turned left and C when turned right.
        moves += KeptMoveLetter(turns[i].hex.row * layout.hexCols + turns[i].hex.col, turns[i].dir, false);
    }
    return moves;
}

// Seed 21 gives "QUORENTA_SEED=21 QUORENTA_TEST_GAME=1:2". It is put into shell commands unquoted,
// so that the shell sees two separate assignments.
std::string TestGame(std::uint32_t seed)
{
    return "QUORENTA_SEED=" + std::to_string(seed) + " QUORENTA_TEST_GAME=" + std::to_string(kDifficulty) + ":" +
           std::to_string(kPicture);
}

// Accepts any picture number, so that parsing in these tests turns on the game's text and not on
// which pictures exist.
bool PictureThere(std::int32_t) { return true; }

// The script of a test game: the instructions clicked away, then the turns 14 frames apart.
std::string PlayTurns(const std::vector<Turn>& turns)
{
    Script script;
    // The instructions must be gone before the first turn, or its click would not reach the board.
    script.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    ClickTurns(script, turns, kFirstMove, 14);
    return script.text;
}

// Gives each test a scratch folder and three ways to use the runner: Run() waits for the end,
// Start() and Wait() let two play side by side, and RunAndKill() cuts one off without an orderly
// end.
class KeptGameRunner : public ScratchFolderTest {
protected:
    KeptGameRunner() : ScratchFolderTest("quorenta-kept-") {}

    // Runs the runner to its end; returns its output.
    std::string Run(const std::string& arguments, const std::string& environment = "QUORENTA_SEED=1")
    {
        std::string output;
        // A status other than 0 fails the test but does not stop it; the output is still returned
        // for the caller to look at.
        EXPECT_EQ(RunCommand(ReplayCommand(arguments, environment), &output), 0) << output;
        return output;
    }

    // Starts the runner in the background; Wait() gives its exit status.
    pid_t Start(const std::string& arguments, const std::string& environment, const fs::path& output)
    {
        // The exec makes the shell give its process to env and then to the runner, so the pid
        // returned is the runner's own. Both output streams go to the file, which the test reads
        // after Wait().
        const std::string command = "exec env " + environment + " " + ShellQuote(QUORENTA_REPLAY) + " " + arguments +
                                    " >" + ShellQuote(output.string()) + " 2>&1";
        const std::string cd = "cd " + ShellQuote(QUORENTA_SOURCE_DIR) + " && " + command;
        const char* argv[] = {"/bin/sh", "-c", cd.c_str(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        return pid;
    }

    static int Wait(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        // A runner ended by a signal has no exit status and gives -1, so a crash cannot pass for a
        // 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Waits for a screenshot that the runner was told to take, which shows that it has come to
    // that frame. After 60 seconds the check below fails instead of the test hanging.
    static void WaitFor(const fs::path& signal)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(signal) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(fs::exists(signal)) << signal;
    }

    // Starts the runner and kills it with SIGKILL `delay` after `signal` exists.
    void RunAndKill(const std::string& arguments, const std::string& environment, const fs::path& signal,
                    std::chrono::milliseconds delay = {})
    {
        // Without the exec, SIGKILL would hit the shell alone, and the runner would play on and
        // keep writing to the store.
        const std::string command = "exec env " + environment + " " + ShellQuote(QUORENTA_REPLAY) + " " + arguments;
        const std::string cd = "cd " + ShellQuote(QUORENTA_SOURCE_DIR) + " && " + command;
        const char* argv[] = {"/bin/sh", "-c", cd.c_str(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        // If the signal does not appear within 30 seconds the runner is killed all the same, so no
        // process is left behind.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(signal) && std::chrono::steady_clock::now() < deadline) {
            // Half a millisecond is short against a frame of some 17 milliseconds at a pace of 60,
            // so the kill comes close to the frame asked for.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A runner that had already ended would have closed its store in good order, and the test
        // would show nothing about being killed.
        EXPECT_TRUE(WIFSIGNALED(status)) << "the runner ended before it was killed";
    }
};

// Everything of the frame but the clock, which goes on from where the kept game left it.
void ExpectSameButClock(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    // Two empty frames are of equal size and would compare as the same picture, so they are ruled
    // out here.
    ASSERT_FALSE(a.empty()) << what;
    int differ = 0;
    for (int y = 0; y < KIT_FRAME_SIZE; ++y) {
        for (int x = 0; x < KIT_FRAME_SIZE; ++x) {
            // Leaves out columns 0 to 379 of rows 34 to 63, where the clock is drawn.
            if (x < 380 && y >= 34 && y < 64) continue;
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) ++differ;
        }
    }
    EXPECT_EQ(differ, 0) << what;
}

// The results' move count, left of the time.
void ExpectSameCount(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    int differ = 0;
    // Compares only the lower left part, from row 530 down and 176 pixels wide. The time beside it
    // may differ, since the two games did not last equally long.
    for (int y = 530; y < KIT_FRAME_SIZE; ++y) {
        for (int x = 0; x < 176; ++x) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(KeptGameRunner, KilledGameComesBackAsAfterItsLastMoveAndSolvesToTheTotalCount)
{
    std::mt19937 random(static_cast<std::uint32_t>(::testing::UnitTest::GetInstance()->random_seed()));
    // Takes a seed from 1000 to 1999. It goes into the trace below, with the frame of the kill, so
    // that a failure can be played again.
    const std::uint32_t seed = 1000 + random() % 1000;
    const KeptPlan plan = PlanTurns(seed, 12);
    const fs::path state = dir_ / "state";

    Script killed;
    killed.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    const std::vector<int> clicks = ClickTurns(killed, plan.turns, kFirstMove, 14);
    // A frame between clicks, where the last click's write has had time (the writer thread
    // flushes it to disk) and the next click is not yet near.
    int kill = 0;
    // The clicks run from frame 150 to 304, so the draw gives 157 to 310. It is repeated until the
    // frame lies 7 to 12 frames after a click, which leaves the writer at least 7 frames.
    do {
        kill = clicks.front() + 7 + static_cast<int>(random() % (clicks.back() - clicks.front()));
    } while ((kill - kFirstMove) % 14 < 7 || (kill - kFirstMove) % 14 > 12);
    // Frame 171 is 21 frames after the first click: 21 % 14 is 7, so it is accepted, and 21 / 14 +
    // 1 gives 2 moves, those of frames 150 and 164.
    const int kept = (kill - kFirstMove) / 14 + 1;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", killed in frame " + std::to_string(kill) + " after " +
                 std::to_string(kept) + " moves");
    const fs::path signal = dir_ / "signal.png";
    // The pace ties frames to real time, which the writer thread needs. The frame limit is far
    // beyond the kill, so the runner cannot end by itself first.
    RunAndKill("--input " + ShellQuote(Write("killed.txt", killed.text).string()) + " --pace 60 --frames 100000" +
                   " --state " + ShellQuote(state.string()) + ShotOption(kill, signal),
               TestGame(seed), signal, {});

    KeptGame game;
    KeptBoard board;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(ReadFileBytes(state / "game.txt"), &PictureThere, &game, &board, &why)) << why;
    // The file must hold the moves up to the kill, with none missing at the end and none too many.
    EXPECT_EQ(game.moves, KeptMoves(plan.turns, static_cast<std::size_t>(kept)));
    EXPECT_EQ(game.count, kept);

    // The same game played without a break to just after that move, as the reference.
    const std::vector<Turn> rest = Solution(plan, kept);
    Script whole;
    whole.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    // The reference plays the kept turns and then goes straight into the solution, just as the
    // resumed game will, so both reach the same total.
    std::vector<Turn> played(plan.turns.begin(), plan.turns.begin() + kept);
    played.insert(played.end(), rest.begin(), rest.end());
    const std::vector<int> wholeClicks = ClickTurns(whole, played, kFirstMove, 14);
    // The frame the rotation ends in; in the next the mouse is already on its way to the next click.
    const int afterKept = wholeClicks[static_cast<std::size_t>(kept - 1)] + 12;
    // The last click, 12 frames for its rotation and 125 more until the shot of the results; the
    // resumed game is timed the same way.
    const int wholeResults = wholeClicks.back() + 12 + 125;
    // With a store of its own, as the game brought back has: the results show the same first record.
    Run("--input " + ShellQuote(Write("whole.txt", whole.text).string()) + " --frames " +
            std::to_string(wholeResults + 1) + ShotOption(afterKept, dir_ / "whole-kept.png") +
            ShotOption(wholeResults, dir_ / "whole-results.png") + " --state " +
            ShellQuote((dir_ / "whole-state").string()),
        TestGame(seed));

    // Started again: the question, はい, and the board, count and undo as they were.
    Script again;
    again.At(0, kRestX, kRestY);
    again.text += "1 key Y\n";
    // Comes to frame 127, the first one whose board can be compared. The clicks start ten frames
    // later, so the shot is taken before any new move.
    const int resumed = 1 + 124 + 2;  // answered in frame 1, then the preparation and the wipe
    const std::vector<int> againClicks = ClickTurns(again, rest, resumed + 10, 14);
    const int againResults = againClicks.back() + 12 + 125;
    // The seed is deliberately another one: the board has to come from the kept file, and a fresh
    // shuffle would show in the comparison.
    const std::string output =
        Run("--input " + ShellQuote(Write("again.txt", again.text).string()) + " --answer input --frames " +
                std::to_string(againResults + 1) + " --state " + ShellQuote(state.string()) + " --events " +
                ShellQuote((dir_ / "again.events").string()) + ShotOption(resumed, dir_ / "again-kept.png") +
                ShotOption(againResults, dir_ / "again-results.png"),
            "QUORENTA_SEED=5");
    EXPECT_EQ(output, "");
    const std::vector<std::string> events = ReadLines(dir_ / "again.events");
    // Makes sure the third line exists before it is read. It must be the question, put in frame 0.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[2], "0 message 続きから | 前回のゲームの続きを遊びますか?");
    ExpectSameButClock(ReadFramePng(dir_ / "whole-kept.png"), ReadFramePng(dir_ / "again-kept.png"),
                       "the board after the last move");
    // The count goes on from the kept moves, so it must end where the unbroken game ended.
    ExpectSameCount(ReadFramePng(dir_ / "whole-results.png"), ReadFramePng(dir_ / "again-results.png"));
    // Solved: forgotten at once.
    EXPECT_FALSE(fs::exists(state / "game.txt"));
}

TEST_F(KeptGameRunner, KilledAtRandomInstantsTheStoreAlwaysReadsBackWhole)
{
    // Moves every 13 frames (a rotation takes 12), so writes come thick and fast; ten paced
    // runs at a time, each killed at a random instant of its first three seconds of moves.
    constexpr int kRuns = 50;
    // Fifty runs go in five batches of ten.
    constexpr int kAtOnce = 10;
    std::mt19937 random(static_cast<std::uint32_t>(::testing::UnitTest::GetInstance()->random_seed()));
    // Forty moves 13 frames apart last over eight seconds, so a kill within three seconds of the
    // signal falls well inside the plan.
    const KeptPlan plan = PlanTurns(77, 40);
    Script script;
    script.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    ClickTurns(script, plan.turns, kFirstMove, 13);
    const std::string input = ShellQuote(Write("input.txt", script.text).string());

    int killedInPlay = 0;
    for (int batch = 0; batch < kRuns / kAtOnce; ++batch) {
        std::vector<std::thread> runs;
        for (int r = 0; r < kAtOnce; ++r) {
            const int run = batch * kAtOnce + r;
            // From just before the first move's frame to three seconds (some 14 moves) later.
            const auto delay = std::chrono::milliseconds(random() % 3000);
            // The delay is drawn before the thread starts, because the generator is not made for
            // use by several threads. The run number and delay are copied as they change with each
            // turn of the loop; input outlives the threads.
            runs.emplace_back([this, run, delay, &input] {
                // Each run has its own store, so no two of them compete for one.
                const fs::path state = dir_ / ("state" + std::to_string(run));
                const fs::path signal = dir_ / ("signal" + std::to_string(run) + ".png");
                // The signal is taken in frame 149, just before the first click, so even a delay
                // near 0 falls in play and not in the program's start.
                RunAndKill("--input " + input + " --pace 60 --frames 100000 --state " + ShellQuote(state.string()) +
                               ShotOption(kFirstMove - 1, signal),
                           TestGame(77), signal, delay);
            });
        }
        for (std::thread& t : runs) t.join();
    }
    for (int run = 0; run < kRuns; ++run) {
        const fs::path file = dir_ / ("state" + std::to_string(run)) / "game.txt";
        if (!fs::exists(file)) continue;  // killed before the first move
        ++killedInPlay;
        KeptGame game;
        KeptBoard board;
        std::string why;
        ASSERT_TRUE(ParseKeptGame(ReadFileBytes(file), &PictureThere, &game, &board, &why)) << run << ": " << why;
        // The exact move of the kill is not known, so the file's own length sets how many planned
        // moves are compared. Any whole beginning of the plan is right; a gap or a wrong letter is
        // not.
        EXPECT_EQ(game.moves, KeptMoves(plan.turns, game.moves.size())) << run;
    }
    // At least 38 of the 50 runs must have left a file. Otherwise the loop above would have passed
    // by skipping nearly everything.
    EXPECT_GT(killedInPlay, kRuns * 3 / 4);
}

TEST_F(KeptGameRunner, NoRemovesTheKeptGameAndTheTitleFollows)
{
    const KeptPlan plan = PlanTurns(3, 2);
    Script script;
    script.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    ClickTurns(script, plan.turns, kFirstMove, 14);
    // Both runs use the same folder: the first leaves a game there, and the second is asked about
    // it.
    const std::string state = ShellQuote((dir_ / "state").string());
    // Ended by the window closing (an orderly end) in the middle of play: kept, clock and all.
    Run("--input " + ShellQuote(Write("a.txt", script.text).string()) + " --frames 200 --state " + state,
        TestGame(3));
    KeptGame game;
    KeptBoard board;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(ReadFileBytes(dir_ / "state" / "game.txt"), &PictureThere, &game, &board, &why)) << why;
    EXPECT_EQ(game.moves, KeptMoves(plan.turns, 2));
    // Comes to 71, the frames counting from the click that starts the clock, with both ends
    // included.
    EXPECT_EQ(game.clock, 200 - kInstructionsClick + 1);  // frames 130 to 200

    // The N is pressed in frame 3 and --answer input lets it reach the question, so both the
    // answer and the title are expected in that same frame.
    Run("--input " + ShellQuote(Write("b.txt", "0 5 635 0\n3 key N\n").string()) +
        " --answer input --frames 20 --state " + state + " --events " + ShellQuote((dir_ / "b.events").string()));
    EXPECT_FALSE(fs::exists(dir_ / "state" / "game.txt"));
    const std::vector<std::string> events = ReadLines(dir_ / "b.events");
    EXPECT_NE(std::find(events.begin(), events.end(), "3 answer no"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "3 add-scene 100"), events.end());
}

TEST_F(KeptGameRunner, SolvedAndQuitGamesAreNotOffered)
{
    const std::string state = ShellQuote((dir_ / "state").string());
    const std::string events = ShellQuote((dir_ / "start.events").string());

    // Quit with はい after a move: gone.
    const KeptPlan plan = PlanTurns(4, 1);
    Script quit;
    quit.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    ClickTurns(quit, plan.turns, kFirstMove, 14);
    // Thirty frames after the only move, so there is a kept game to remove when the window is
    // closed and the quit is answered with yes.
    quit.text += "180 close\n";
    Run("--input " + ShellQuote(Write("quit.txt", quit.text).string()) + " --answer yes --frames 300 --state " + state,
        TestGame(4));
    EXPECT_FALSE(fs::exists(dir_ / "state" / "game.txt"));

    // A whole game through the menus, solved: gone, and the next start shows the title.
    const GamePlan solved = PlanGames(9, {{0, 1}});
    ASSERT_FALSE(solved.games.empty());
    // The runner gets seed 9, the same as the plan. It ends five frames after the results appear,
    // so the file has to be gone by then and not at some later screen.
    Run("--input " + ShellQuote(Write("solved.txt", solved.script).string()) + " --frames " +
            std::to_string(solved.games[0].results + 5) + " --state " + state,
        "QUORENTA_SEED=9");
    EXPECT_FALSE(fs::exists(dir_ / "state" / "game.txt"));
    // No input and no answer is given: any message in the log would mean that a question or notice
    // was shown.
    Run("--frames 5 --state " + state + " --events " + events);
    for (const std::string& line : ReadLines(dir_ / "start.events")) {
        EXPECT_EQ(line.find("message"), std::string::npos) << line;
    }
}

TEST_F(KeptGameRunner, BadFilesAreSetAsideWithOneLineAndTheTitleShows)
{
    const fs::path state = dir_ / "state";
    fs::create_directories(state);
    // One text for each reason a file is refused, with a part of the line that must name it. The
    // 70,000 characters are more than the 65,536 allowed.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"quorenta-kept-game 1\ndifficulty 1\n", "truncated"},
        {"quorenta-kept-game 7\n", "version 7"},
        {std::string(70000, '#'), "larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(state / "game.txt", c.text));
        const std::string output = Run("--frames 3 --state " + ShellQuote(state.string()) + " --events " +
                                       ShellQuote((dir_ / "events").string()));
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        // One line break means one line: the refusal is told once and nothing else is printed.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_FALSE(fs::exists(state / "game.txt"));
        // The bytes must be unchanged under the new name. The folder is not emptied between cases,
        // so each refused file also has to replace the one set aside before it.
        EXPECT_EQ(ReadFileBytes(state / "game.txt.bad"), c.text);
        const std::vector<std::string> events = ReadLines(dir_ / "events");
        EXPECT_NE(std::find(events.begin(), events.end(), "0 add-scene 100"), events.end()) << c.reason;
    }
}

TEST_F(KeptGameRunner, SettingsComeBackAtTheNextStart)
{
    const std::string state = ShellQuote((dir_ / "state").string());
    Run("--input " + ShellQuote(Write("keys.txt", "0 5 635 0\n3 key M\n4 key F11\n").string()) +
        " --frames 10 --state " + state);
    // The whole text is compared, so a new setting or another version number has to be entered
    // here as well.
    EXPECT_EQ(ReadFileBytes(dir_ / "state" / "settings.txt"), "quorenta-settings 2\nmuted 1\nfullscreen 1\nlanguage system\nend\n");
    // This run gets no keys, so the mute and the full screen can come only from the file. Both
    // must take effect in frame 0.
    Run("--frames 2 --state " + state + " --events " + ShellQuote((dir_ / "events").string()));
    const std::vector<std::string> events = ReadLines(dir_ / "events");
    EXPECT_NE(std::find(events.begin(), events.end(), "0 mute on"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "0 window fullscreen"), events.end());
}

TEST_F(KeptGameRunner, AStoreThatCannotBeWrittenLeavesTheGameAsDesignedWithOneLine)
{
    // A file where the folder should be: nothing can be made there.
    ASSERT_TRUE(WriteFileBytes(dir_ / "blocked", "x"));
    const KeptPlan plan = PlanTurns(5, 3);
    Script script;
    script.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    ClickTurns(script, plan.turns, kFirstMove, 14);
    const std::string input = ShellQuote(Write("a.txt", script.text).string());
    std::string output;
    // Calls RunCommand() directly to stop the test when the runner fails, as Run() would only note
    // it and go on.
    ASSERT_EQ(RunCommand(ReplayCommand("--input " + input + " --frames 220 --state " +
                                           ShellQuote((dir_ / "blocked" / "state").string()) + " --events " +
                                           ShellQuote((dir_ / "blocked.events").string()),
                                       TestGame(5)),
                         &output),
              0);
    // Three moves are played, yet a single line is wanted: the failure is told once and not for
    // each move.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("cannot keep the game"), std::string::npos) << output;
    // The same input without a store gives the reference. Equal logs show that the failed store
    // changed nothing in the game.
    Run("--input " + input + " --frames 220 --events " + ShellQuote((dir_ / "none.events").string()), TestGame(5));
    EXPECT_EQ(ReadLines(dir_ / "blocked.events"), ReadLines(dir_ / "none.events"));

    // Only the settings to keep, M pressed twice: one line, and it names the settings.
    ASSERT_EQ(RunCommand(ReplayCommand("--input " + ShellQuote(Write("m.txt", "0 5 635 0\n3 key M\n6 key M\n").string()) +
                                           " --frames 10 --state " + ShellQuote((dir_ / "blocked" / "state").string())),
                         &output),
              0);
    // The path stands twice in the line: once as the place of the settings and once as the folder
    // that could not be made.
    EXPECT_EQ(output, "quorenta: cannot keep the settings in " + (dir_ / "blocked" / "state").string() + ": cannot make " +
                          (dir_ / "blocked" / "state").string() + ": Not a directory\n");
}

TEST_F(KeptGameRunner, TwoRunnersOnOneStoreTheFirstKeepsEveryVersionWholeTheSecondSaysItDoesNot)
{
    const KeptPlan first = PlanTurns(21, 40);
    const KeptPlan second = PlanTurns(22, 40);
    const fs::path state = dir_ / "state";
    // Comes to 730 frames, some 12 seconds at a pace of 60: enough for all 40 moves and the last
    // rotation.
    const std::string frames = " --pace 60 --frames " + std::to_string(kFirstMove + 40 * 14 + 20);
    const fs::path started = dir_ / "started.png";
    // Every version of game.txt as a watcher finds it while both play.
    std::atomic<bool> playing{true};
    // Written by the watcher while it runs and read here only after the join, so it needs no lock.
    std::set<std::string> seen;
    int reads = 0;
    std::thread watcher([&] {
        while (playing) {
            const std::string text = ReadFileBytes(state / "game.txt");
            // Empty text means that no file is there yet, so it does not count as a version.
            if (text.empty()) continue;
            ++reads;
            seen.insert(text);
        }
    });
    const pid_t a = Start("--input " + ShellQuote(Write("a.txt", PlayTurns(first.turns)).string()) + frames +
                              " --state " + ShellQuote(state.string()) + ShotOption(kFirstMove - 1, started),
                          TestGame(21), dir_ / "a.out");
    // The first runner must have the store before the second starts, or either of them could
    // become the keeper.
    WaitFor(started);
    // The second window opens while the first plays, on the same store through the environment.
    const pid_t b = Start("--input " + ShellQuote(Write("b.txt", PlayTurns(second.turns)).string()) + frames +
                              " --events " + ShellQuote((dir_ / "b.events").string()) + " --state " +
                              ShellQuote(state.string()),
                          TestGame(22), dir_ / "b.out");
    EXPECT_EQ(Wait(a), 0);
    EXPECT_EQ(Wait(b), 0);
    // Must come before the join, or the watcher would go on for ever. The checks up to here are
    // EXPECTs because leaving the test with the thread unjoined would end the whole program.
    playing = false;
    watcher.join();

    EXPECT_EQ(ReadFileBytes(dir_ / "a.out"), "");
    EXPECT_EQ(ReadFileBytes(dir_ / "b.out"), "");
    const std::vector<std::string> events = ReadLines(dir_ / "b.events");
    // Exactly one notice: the second player is told once, not at every move.
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "0 message お知らせ | 別のウィンドウが保存中のため、このゲームは保存されません。"),
              1);
    // Up to 40 moves are written and the watcher may miss some. More than 20 versions show that it
    // looked while the file was changing.
    EXPECT_GT(seen.size(), 20u) << reads << " reads";
    for (const std::string& text : seen) {
        KeptGame game;
        KeptBoard board;
        std::string why;
        ASSERT_TRUE(ParseKeptGame(text, &PictureThere, &game, &board, &why)) << why << ":\n" << text;
        // Every version must be a beginning of the first plan, which also shows that none of the
        // second runner's moves got into the file.
        EXPECT_EQ(game.moves, KeptMoves(first.turns, game.moves.size()));
    }
    KeptGame last;
    KeptBoard board;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(ReadFileBytes(state / "game.txt"), &PictureThere, &last, &board, &why)) << why;
    EXPECT_EQ(last.moves, KeptMoves(first.turns, 40));
    // Nothing left but the entry and the lock.
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(state)) names.insert(e.path().filename().string());
    // An exact comparison, so a temporary file left in the folder fails the test.
    EXPECT_EQ(names, (std::set<std::string>{"game.txt", "lock"}));

    // With the first one gone, the next start keeps again: the game is offered.
    Run("--frames 2 --answer no --state " + ShellQuote(state.string()) + " --events " +
        ShellQuote((dir_ / "c.events").string()));
    const std::vector<std::string> again = ReadLines(dir_ / "c.events");
    EXPECT_NE(std::find(again.begin(), again.end(), "0 message 続きから | 前回のゲームの続きを遊びますか?"), again.end());

    // Both started at once (a double double-click): one keeps, whichever came first, and the
    // other says so; the store holds the keeper's game whole, five moves in.
    for (int pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        fs::remove_all(state);
        // Comes to 216 frames: the fifth click is in frame 206 and finishes its rotation by 218 at
        // the earliest count of 12, while the sixth would be in 220. So exactly five moves are
        // made.
        const std::string end =
            " --pace 60 --frames " + std::to_string(kFirstMove + 5 * 14 - 4) + " --state " + ShellQuote(state.string());
        const pid_t x = Start("--input " + ShellQuote((dir_ / "a.txt").string()) + end + " --events " +
                                  ShellQuote((dir_ / "x.events").string()),
                              TestGame(21), dir_ / "x.out");
        const pid_t y = Start("--input " + ShellQuote((dir_ / "b.txt").string()) + end + " --events " +
                                  ShellQuote((dir_ / "y.events").string()),
                              TestGame(22), dir_ / "y.out");
        EXPECT_EQ(Wait(x), 0);
        EXPECT_EQ(Wait(y), 0);
        EXPECT_EQ(ReadFileBytes(dir_ / "x.out") + ReadFileBytes(dir_ / "y.out"), "");
        // Tells from a runner's log whether it was given the notice that its game is not kept.
        const auto told = [this](const char* events) {
            const std::vector<std::string> lines = ReadLines(dir_ / events);
            return std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                       return l.find("message お知らせ") != std::string::npos;
                   }) != lines.end();
        };
        // One of them must be told and the other not. Two notices would mean that nobody keeps,
        // none that both believe they do.
        ASSERT_NE(told("x.events"), told("y.events"));
        KeptGame kept;
        ASSERT_TRUE(ParseKeptGame(ReadFileBytes(state / "game.txt"), &PictureThere, &kept, &board, &why)) << why;
        // The one that was told is not the keeper: if x was told, the file must hold the second
        // plan, which y played.
        EXPECT_EQ(kept.moves, KeptMoves(told("x.events") ? second.turns : first.turns, 5));
    }
}

TEST_F(KeptGameRunner, LinksAndFifosInTheStoreNeverHangNorRedirectTheGame)
{
    const fs::path state = dir_ / "state";
    const fs::path theirs = dir_ / "theirs.txt";
    const KeptPlan plan = PlanTurns(6, 3);
    // The M in frame 200 makes the runner write settings.txt as well, so both files are put to the
    // test in each case.
    const std::string input = ShellQuote(Write("play.txt", PlayTurns(plan.turns) + "200 key M\n").string());
    // Builds a valid kept game with one move. The link leads to this text, so it can be refused
    // only for being a link and not for what it holds.
    KeptGame kept;
    kept.difficulty = kDifficulty;
    kept.picture = kPicture;
    ShuffleMirror mirror(6);
    // The file numbers hexagons row by row, so row and column are joined with the number of
    // columns.
    for (const Hex& h : mirror.Next(kDifficulty)) kept.shuffle.push_back(h.row * BoardModel::ForDifficulty(kDifficulty).hexCols + h.col);
    kept.moves = KeptMoves(plan.turns, 1);
    kept.count = 1;
    const std::string keptText = FormatKeptGame(kept);
    const auto fifo = [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0) << at; };
    const struct {
        const char* what;
        std::function<void()> plant;
        // Each * stands for the store's folder, which is known only when the test runs.
        const char* said;  // the one line on stderr, "" for none
        const char* left;  // the entry set aside at start, or nullptr
    } cases[] = {
        {"a FIFO at game.txt", [&] { fifo(state / "game.txt"); }, "game.txt in * not used (a FIFO, not a file), set aside as */game.txt.bad",
         "game.txt.bad"},
        {"a FIFO at settings.txt", [&] { fifo(state / "settings.txt"); },
         "settings.txt in * not used (a FIFO, not a file), set aside as */settings.txt.bad", "settings.txt.bad"},
        {"a link at game.txt to a kept game", [&] {
             ASSERT_TRUE(WriteFileBytes(theirs, keptText));
             fs::create_symlink(theirs, state / "game.txt");
         },
         "game.txt in * not used (a link, not a file), set aside as */game.txt.bad", "game.txt.bad"},
        {"a FIFO and a link at the old temporary names", [&] {
             fifo(state / "game.txt.new");
             ASSERT_TRUE(WriteFileBytes(theirs, "theirs\n"));
             fs::create_symlink(theirs, state / "settings.txt.new");
         },
         "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or an entry set aside by the case before would
        // satisfy the check.
        fs::remove_all(state);
        fs::remove(theirs);
        fs::create_directories(state);
        c.plant();
        std::string output;
        // A hang would be the fault itself: the runner is stopped after a minute.
        EXPECT_EQ(RunCommand(ReplayCommand("--input " + input + " --frames 220 --state " + ShellQuote(state.string()) +
                                               " --events " + ShellQuote((dir_ / "events").string()),
                                           "timeout 60 env " + TestGame(6)),
                             &output),
                  0)
            << output;
        std::string said = c.said;
        // Replaces the stars one at a time, searching again from the start; this ends because the
        // folder's path adds no star of its own.
        for (std::size_t star; (star = said.find('*')) != std::string::npos;) said.replace(star, 1, state.string());
        EXPECT_EQ(output, said.empty() ? "" : "quorenta: " + said + "\n");
        if (c.left) {
            struct stat info {};
            // lstat looks at the entry itself: it does not follow a link and does not open a FIFO,
            // which could wait without end.
            EXPECT_EQ(lstat((state / c.left).c_str(), &info), 0);
        }
        // The game played on and kept its moves and the mute, in files of its own.
        KeptGame game;
        KeptBoard board;
        std::string why;
        ASSERT_TRUE(ParseKeptGame(ReadFileBytes(state / "game.txt"), &PictureThere, &game, &board, &why)) << why;
        EXPECT_EQ(game.moves, KeptMoves(plan.turns, 3));
        // The text alone would not tell, as it reads the same through a link.
        EXPECT_FALSE(fs::is_symlink(state / "game.txt"));
        EXPECT_EQ(ReadFileBytes(state / "settings.txt"), "quorenta-settings 2\nmuted 1\nfullscreen 0\nlanguage system\nend\n");
        if (fs::exists(theirs)) {
            // The file behind the link must still hold one of the two texts planted there; a game
            // written through the link would have changed it.
            EXPECT_TRUE(ReadFileBytes(theirs) == keptText || ReadFileBytes(theirs) == "theirs\n");
        }
    }
}

TEST_F(KeptGameRunner, AnEntryThatCannotBeReadIsReportedAtStartAndLeftAlone)
{
    const fs::path state = dir_ / "state";
    const KeptPlan plan = PlanTurns(7, 3);
    const std::string input = ShellQuote(Write("play.txt", PlayTurns(plan.turns) + "200 key M\n").string());
    const struct {
        const char* what;
        const char* entry;
        bool folder;  // else a file no one may read
        const char* said;
    } cases[] = {
        {"game.txt a folder", "game.txt", true, "game.txt in * cannot be read (a folder, not a file); left as it is, and the game is not kept"},
        {"settings.txt a folder", "settings.txt", true,
         "settings.txt in * cannot be read (a folder, not a file); left as it is, and the settings is not kept"},
        {"game.txt unreadable", "game.txt", false,
         "game.txt in * cannot be read (Permission denied); left as it is, and the game is not kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The superuser reads anything: only a folder stands in the way there.
        if (!c.folder && geteuid() == 0) continue;
        fs::remove_all(state);
        fs::create_directories(state);
        if (c.folder) {
            // The inner folder gives the entry contents, so the check at the end can tell a folder
            // left alone from one made anew.
            fs::create_directories(state / c.entry / "inside");
        } else {
            ASSERT_TRUE(WriteFileBytes(state / c.entry, "not to be lost\n"));
            fs::permissions(state / c.entry, fs::perms::none);
        }
        std::string output;
        EXPECT_EQ(RunCommand(ReplayCommand("--input " + input + " --frames 220 --state " + ShellQuote(state.string()),
                                           "timeout 60 env " + TestGame(7)),
                             &output),
                  0);
        // These lines hold a single star, so one replacement is enough.
        std::string said = c.said;
        said.replace(said.find('*'), 1, state.string());
        EXPECT_EQ(output, "quorenta: " + said + "\n");
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(state / c.entry / "inside"));
        } else {
            // The test took away its own right to read the file and has to give it back before it
            // can look inside.
            fs::permissions(state / c.entry, fs::perms::owner_read);
            EXPECT_EQ(ReadFileBytes(state / c.entry), "not to be lost\n");
        }
    }
}

TEST_F(KeptGameRunner, AGameResumedAtTheSizeLimitAndPlayedOnIsReadBackAtTheNextStart)
{
    // A game of 65,536 bytes, the most the next start reads: turns and undos that never solve it.
    KeptGame game;
    game.difficulty = kDifficulty;
    game.picture = kPicture;
    BoardModel board = BoardModel::ForDifficulty(kDifficulty);
    std::mt19937 random(31);
    // The callback must return a number from 0 to max with both ends included, hence max + 1. The
    // call also leaves board shuffled, ready for the turns below.
    game.shuffle = board.Shuffle([&random](int max) { return static_cast<int>(random() % (max + 1)); });
    const std::int32_t hexagons = board.hexCols * board.hexRows;
    // The text's length without formatting it at every letter: the moves and their count grow it.
    const std::size_t others = FormatKeptGame(game).size() - 1;
    while (others + game.moves.size() + std::to_string(game.moves.size()).size() < kKeptGameLimit) {
        const std::int32_t k = static_cast<std::int32_t>(random() % hexagons);
        const int dir = static_cast<int>(random() % 2);
        BoardModel next = board;
        // The same rule as in PlanTurns(): a turn must take effect and must not solve the board.
        if (next.RotateHexagon(k / board.hexCols, k % board.hexCols, dir) != 1 || next.IsSolved()) continue;
        board = next;
        game.moves += KeptMoveLetter(k, dir, false);
        ++game.count;
    }
    // The loop above can overshoot, so letters are taken off until the text fits. Each one is also
    // turned back on the board, which must stay the board that the moves lead to.
    while (FormatKeptGame(game).size() > kKeptGameLimit) {
        const char last = game.moves.back();
        const bool right = last >= 'A' && last <= 'Z';
        // A capital is a turn to the right: C is hexagon 2 turned right, so it is taken back with
        // dir 0.
        const std::int32_t k = last - (right ? 'A' : 'a');
        board.RotateHexagon(k / board.hexCols, k % board.hexCols, right ? 0 : 1);
        game.moves.pop_back();
        --game.count;
    }
    // The clock serves as filling: 1, 11, 111 and so on add one byte each, which brings the text
    // to exactly the limit.
    game.clock = 1;
    while (FormatKeptGame(game).size() < kKeptGameLimit) game.clock = game.clock * 10 + 1;
    const fs::path state = dir_ / "state";
    fs::create_directories(state);
    ASSERT_TRUE(WriteFileBytes(state / "game.txt", FormatKeptGame(game)));
    ASSERT_EQ(ReadFileBytes(state / "game.txt").size(), kKeptGameLimit);

    // はい, and 20 more turns that do not solve it.
    std::vector<Turn> more;
    // These turns go on from the board the file describes, so board ends as the one expected after
    // the resumed play.
    while (more.size() < 20) {
        const Turn turn{{static_cast<int>(random() % board.hexRows), static_cast<int>(random() % board.hexCols)},
                        static_cast<int>(random() % 2)};
        BoardModel next = board;
        if (next.RotateHexagon(turn.hex.row, turn.hex.col, turn.dir) != 1 || next.IsSolved()) continue;
        board = next;
        more.push_back(turn);
    }
    Script script;
    script.At(0, kRestX, kRestY);
    script.text += "1 key Y\n";
    const int resumed = 1 + 124 + 2;
    const std::vector<int> clicks = ClickTurns(script, more, resumed + 10, 14);
    // Ends 20 frames after the last click, when its 12 frames of rotation are over and the move is
    // complete.
    const std::string output = Run("--input " + ShellQuote(Write("more.txt", script.text).string()) +
                                       " --answer input --frames " + std::to_string(clicks.back() + 20) + " --state " +
                                       ShellQuote(state.string()),
                                   "QUORENTA_SEED=5");
    EXPECT_EQ(output, "");

    // Within the limit, the board and count as played, and the next start offers it without a word.
    const std::string text = ReadFileBytes(state / "game.txt");
    // The file was full before the 20 moves were made, so it must have been kept within the limit
    // while play went on.
    EXPECT_LE(text.size(), kKeptGameLimit);
    KeptGame read;
    KeptBoard kept;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(text, &PictureThere, &read, &kept, &why)) << why;
    // Compares where the moves lead and not the letters themselves, since the text had no room for
    // 20 more.
    EXPECT_EQ(kept.board.pieceAt, board.pieceAt);
    // The count includes the moves from before and after the resume, whatever number of letters
    // the file now holds.
    EXPECT_EQ(read.count, game.count + 20);
    // Empty output shows that the file was not refused or set aside; the event log then shows that
    // the game was offered.
    EXPECT_EQ(Run("--frames 2 --answer no --state " + ShellQuote(state.string()) + " --events " +
                  ShellQuote((dir_ / "events").string())),
              "");
    const std::vector<std::string> events = ReadLines(dir_ / "events");
    EXPECT_NE(std::find(events.begin(), events.end(), "0 message 続きから | 前回のゲームの続きを遊びますか?"), events.end());
}

}  // namespace
