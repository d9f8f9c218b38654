// The records through the runner with a store: a first solve, beaten times and move counts, a
// quit game, a resumed game counted whole, a bad records file, and the next run reading them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/game_plan.h"
#include "tests/support/input_script.h"
#include "tests/support/pixels.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shuffle_mirror.h"

namespace fs = std::filesystem;

namespace {

// QUORENTA_TEST_GAME starts Normal on picture 2 in frame 1; its instructions show from frame 125.
constexpr int kDifficulty = 1;
constexpr int kPicture = 2;
constexpr int kSeed = 7;
constexpr int kInstructionsClick = 130;
constexpr int kFirstMove = 150;
constexpr int kSpacing = 14;

const std::string kTestGame = "QUORENTA_SEED=" + std::to_string(kSeed) + " QUORENTA_TEST_GAME=" +
                              std::to_string(kDifficulty) + ":" + std::to_string(kPicture);

// The results: where the bests stand (under each column) and where "新記録!" does (over it).
struct Box {
    int x1, y1, x2, y2;
};
constexpr Box kMovesBest{0, 606, 176, 640};
constexpr Box kTimeBest{176, 606, 340, 640};
constexpr Box kMovesNew{0, 520, 176, 546};
constexpr Box kTimeNew{176, 520, 340, 546};

int Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const Box& box)
{
    int differ = 0;
    for (int y = box.y1; y < box.y2; ++y) {
        for (int x = box.x1; x < box.x2; ++x) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
    }
    return differ;
}

// Everywhere outside the boxes the two frames agree.
int DifferencesOutside(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                       const std::vector<Box>& boxes)
{
    int differ = 0;
    for (int y = 0; y < KIT_FRAME_SIZE; ++y) {
        for (int x = 0; x < KIT_FRAME_SIZE; ++x) {
            const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                return x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2;
            });
            if (!inside) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
        }
    }
    return differ;
}

class RecordsRunner : public ScratchFolderTest {
protected:
    RecordsRunner() : ScratchFolderTest("quorenta-records-") {}

    fs::path State() const { return dir_ / "state"; }

    std::string Run(const std::string& arguments, const std::string& environment)
    {
        std::string output;
        EXPECT_EQ(RunCommand(ReplayCommand(arguments, environment), &output), 0) << output;
        return output;
    }

    // The test game solved by undoing its shuffle from frame `first` on; returns the results'
    // first frame, and the number of moves in *moves.
    static int SolveClicks(Script& script, int first, int* moves)
    {
        ShuffleMirror mirror(kSeed);
        const std::vector<Hex> clicks = UndoingClicks(mirror.Next(kDifficulty));
        int frame = first;
        for (const Hex& hex : clicks) {
            const auto point = HexagonPoint(kDifficulty, kPicture, hex);
            script.Click(frame, point.first, point.second).At(frame + 1, kRestX, kRestY);
            frame += kSpacing;
        }
        *moves = static_cast<int>(clicks.size());
        return frame - kSpacing + 12 + 125;
    }

    // The test game played to its results; the results' frame, with or without the store.
    std::vector<std::uint32_t> SolvedResults(bool withState, int* moves = nullptr, std::string* output = nullptr)
    {
        Script script;
        script.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
        int count = 0;
        const int results = SolveClicks(script, kFirstMove, &count);
        if (moves) *moves = count;
        const fs::path shot = dir_ / (withState ? "results-state.png" : "results.png");
        const std::string said =
            Run("--input " + ShellQuote(Write("solve.txt", script.text).string()) + " --frames " +
                    std::to_string(results + 1) + ShotOption(results, shot) +
                    (withState ? " --state " + ShellQuote(State().string()) : std::string()),
                kTestGame);
        if (output) *output = said;
        return ReadFramePng(shot);
    }

    void WriteRecords(const std::string& lines)
    {
        fs::create_directories(State());
        ASSERT_TRUE(WriteFileBytes(State() / "records.txt", "quorenta-records 1\n" + lines + "end\n"));
    }

    // The one puzzle line of the test game's picture and difficulty.
    std::string PuzzleLine()
    {
        const std::string prefix = "puzzle " + std::to_string(kDifficulty) + " " + std::to_string(kPicture) + " ";
        for (const std::string& line : ReadLines(State() / "records.txt")) {
            if (line.rfind(prefix, 0) == 0) return line;
        }
        return "";
    }
};

TEST_F(RecordsRunner, AFirstSolveIsKeptAndShowsItsBestsButNoNewRecord)
{
    const auto plain = SolvedResults(false);
    int moves = 0;
    std::string output;
    const auto kept = SolvedResults(true, &moves, &output);
    EXPECT_EQ(output, "");
    EXPECT_GT(Differences(plain, kept, kMovesBest), 0);
    EXPECT_GT(Differences(plain, kept, kTimeBest), 0);
    EXPECT_EQ(DifferencesOutside(plain, kept, {kMovesBest, kTimeBest}), 0);

    const std::string line = PuzzleLine();
    EXPECT_TRUE(std::regex_match(line, std::regex("puzzle 1 2 " + std::to_string(moves) +
                                                  " [1-9][0-9]* 1 [0-9]{4}-[0-9]{2}-[0-9]{2}")))
        << line;
    EXPECT_EQ(ReadLines(State() / "records.txt").front(), "quorenta-records 1");
}

TEST_F(RecordsRunner, NewRecordStandsOverWhatTheGameBeat)
{
    const auto plain = SolvedResults(false);
    const struct {
        const char* what;
        std::string before;  // bests of the earlier solves: moves, then frames
        bool newMoves, newTime;
    } cases[] = {
        {"a beaten time with a worse move count", "1 999999", false, true},
        {"both beaten", "9999 999999", true, true},
        {"neither", "1 1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRecords("puzzle 1 2 " + c.before + " 3 2026-01-02\n");
        int moves = 0;
        const auto kept = SolvedResults(true, &moves);
        EXPECT_EQ(Differences(plain, kept, kMovesNew) > 0, c.newMoves);
        EXPECT_EQ(Differences(plain, kept, kTimeNew) > 0, c.newTime);
        EXPECT_EQ(DifferencesOutside(plain, kept, {kMovesBest, kTimeBest, kMovesNew, kTimeNew}), 0);
        // The bests kept apart, the solve counted, the first solve's date kept.
        std::smatch m;
        const std::string line = PuzzleLine();
        ASSERT_TRUE(std::regex_match(line, m, std::regex("puzzle 1 2 ([0-9]+) ([0-9]+) 4 2026-01-02"))) << line;
        const std::int64_t bestMoves = std::stoll(m[1]);
        const std::int64_t bestClock = std::stoll(m[2]);
        EXPECT_EQ(bestMoves, c.newMoves ? moves : std::stoll(c.before));
        if (c.newTime) {
            EXPECT_LT(bestClock, 999999);
        } else {
            EXPECT_EQ(bestClock, 1);
        }
    }
}

TEST_F(RecordsRunner, AQuitGameCountsNothing)
{
    Script script;
    script.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    script.text += "200 close\n";
    Run("--input " + ShellQuote(Write("quit.txt", script.text).string()) + " --answer yes --frames 300 --state " +
            ShellQuote(State().string()),
        kTestGame);
    EXPECT_FALSE(fs::exists(State() / "records.txt"));
}

TEST_F(RecordsRunner, AResumedGameCountsItsWholeClock)
{
    // Left after 1200 frames of play without a move: the runner's orderly end keeps it.
    ShuffleMirror mirror(kSeed);
    const std::vector<Hex> clicks = UndoingClicks(mirror.Next(kDifficulty));
    ASSERT_GE(clicks.size(), 2u);
    Script first;
    first.At(0, kRestX, kRestY).Click(kInstructionsClick, kRestX, kRestY).At(kInstructionsClick + 1, kRestX, kRestY);
    const auto point = HexagonPoint(kDifficulty, kPicture, clicks.front());
    first.Click(kFirstMove, point.first, point.second).At(kFirstMove + 1, kRestX, kRestY);
    const int left = kInstructionsClick + 1200;
    Run("--input " + ShellQuote(Write("first.txt", first.text).string()) + " --frames " + std::to_string(left) +
            " --state " + ShellQuote(State().string()),
        kTestGame);
    ASSERT_TRUE(fs::exists(State() / "game.txt"));

    // Brought back and solved in a few seconds.
    Script again;
    again.At(0, kRestX, kRestY);
    again.text += "1 key Y\n";
    int frame = 1 + 124 + 2 + 10;
    for (std::size_t i = 1; i < clicks.size(); ++i) {
        const auto p = HexagonPoint(kDifficulty, kPicture, clicks[i]);
        again.Click(frame, p.first, p.second).At(frame + 1, kRestX, kRestY);
        frame += kSpacing;
    }
    const int results = frame - kSpacing + 12 + 125;
    Run("--input " + ShellQuote(Write("again.txt", again.text).string()) + " --answer input --frames " +
            std::to_string(results + 1) + " --state " + ShellQuote(State().string()),
        "QUORENTA_SEED=5");
    std::smatch m;
    const std::string line = PuzzleLine();
    ASSERT_TRUE(std::regex_match(line, m, std::regex("puzzle 1 2 ([0-9]+) ([0-9]+) 1 .*"))) << line;
    EXPECT_EQ(std::stoll(m[1]), static_cast<long long>(clicks.size()));
    // More than the whole of the first run's play: the clock went on from the kept one.
    EXPECT_GE(std::stoll(m[2]), 1200);
    EXPECT_LT(std::stoll(m[2]), 1200 + results);
}

TEST_F(RecordsRunner, TheNextRunShowsTheRecordsOnBothSelections)
{
    // The menus of a whole game: the difficulty screen and the picture screen, with and without
    // a store holding one solve of picture 0 at Easy.
    const GamePlan plan = PlanGames(9, {{0, 0}});
    ASSERT_EQ(plan.games.size(), 1u);
    const PlannedGame& game = plan.games[0];
    const int difficulty = game.diffAdded + 2;
    const int picture = game.pictureClick;  // the pointer on picture 0
    auto shots = [&](bool withState, const std::string& stem) {
        Run("--input " + ShellQuote(Write("menus.txt", plan.script).string()) + " --frames " +
                std::to_string(picture + 1) + ShotOption(difficulty, dir_ / (stem + "-difficulty.png")) +
                ShotOption(picture, dir_ / (stem + "-picture.png")) +
                (withState ? " --state " + ShellQuote(State().string()) : std::string()),
            "QUORENTA_SEED=9");
        return std::pair{ReadFramePng(dir_ / (stem + "-difficulty.png")), ReadFramePng(dir_ / (stem + "-picture.png"))};
    };
    const auto plain = shots(false, "plain");
    // A store without records looks as it always has, but for the own pictures' button that a
    // store brings to the picture screen.
    const auto empty = shots(true, "empty");
    const Box ownButton{240, 568, 400, 600};
    EXPECT_EQ(DifferencesOutside(plain.first, empty.first, {}), 0);
    EXPECT_GT(Differences(plain.second, empty.second, ownButton), 0);
    EXPECT_EQ(DifferencesOutside(plain.second, empty.second, {ownButton}), 0);

    WriteRecords("puzzle 0 0 3 72 1 2026-12-17\n");
    const auto kept = shots(true, "kept");
    // "★ 1 / 6" right of every piece count, and nothing else.
    const Box counts{440, 240, 640, 500};
    EXPECT_GT(Differences(plain.first, kept.first, counts), 0);
    EXPECT_EQ(DifferencesOutside(plain.first, kept.first, {counts}), 0);
    // Picture 0's mark, and its bests under the grid.
    const Box mark{200, 176, 224, 200};
    const Box best{0, 464, 640, 496};
    EXPECT_GT(Differences(plain.second, kept.second, mark), 0);
    EXPECT_GT(Differences(plain.second, kept.second, best), 0);
    EXPECT_EQ(DifferencesOutside(plain.second, kept.second, {mark, best, ownButton}), 0);
}

TEST_F(RecordsRunner, ABadRecordsFileIsSetAsideWithOneLineAndNoneAreShown)
{
    WriteRecords("puzzle 9 9 9\n");
    const std::string bad = ReadFileBytes(State() / "records.txt");
    const auto plain = SolvedResults(false);
    int moves = 0;
    std::string output;
    const auto kept = SolvedResults(true, &moves, &output);
    EXPECT_NE(output.find("records.txt"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(ReadFileBytes(State() / "records.txt.bad"), bad);
    // The game went on with no records: this solve is the first.
    EXPECT_EQ(Differences(plain, kept, kMovesNew), 0);
    EXPECT_EQ(Differences(plain, kept, kTimeNew), 0);
    EXPECT_NE(PuzzleLine(), "");
}

}  // namespace
