// Whole games at every difficulty, from the first title through a solve and the results back to a new title.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "app/scene_list.h"
#include "game/board_model.h"
#include "game/game_main.h"
#include "tests/support/commands.h"
#include "tests/support/event_log.h"
#include "tests/support/files.h"
#include "tests/support/game_plan.h"
#include "tests/support/pixels.h"
#include "tests/support/program_runner.h"
#include "tests/support/scenes.h"

namespace fs = std::filesystem;

namespace {

// The plan, the runner binary and the in-process run all take this one seed. PlanGames works out
// the shuffles from it, and both runs get it through QUORENTA_SEED; if one of them had another
// value, the planned clicks would no longer solve the boards.
constexpr std::uint32_t kSeed = 90210;

// What one presented frame showed of the game. The values are copied because the game goes on
// changing after the frame, and `pieceAt` is a whole copy of the board. `game` is kept only to
// compare identities: the scene is gone by the time the checks run, so it must not be dereferenced
// there.
struct Snapshot {
    const sGameMain* game = nullptr;
    PlayState playState = PlayState::kPreparing;
    std::int32_t moveCount = 0;
    std::int32_t playFrame = 0;
    std::int32_t lastRow = 0;
    std::int32_t lastCol = 0;
    std::int32_t animFrame = 0;
    std::uint8_t showingSolution = 0;
    std::int32_t difficulty = 0;
    std::vector<std::int32_t> pieceAt;
};

TEST(WholeGame, EveryDifficultySolvedFromTitleToResultsAndBack)
{
    // The four games are played one after another in a single session, so anything one game leaves
    // behind would show in the next one's first snapshot.
    const std::vector<GameChoice> choices = {{0, 0}, {1, 2}, {2, 4}, {3, 5}};
    const GamePlan plan = PlanGames(kSeed, choices);
    ASSERT_EQ(plan.games.size(), choices.size()) << "the shuffles could not be mirrored";

    // The process id keeps test processes running at the same time apart; leftovers under a reused
    // id are cleared first.
    const fs::path dir = fs::temp_directory_path() / ("quorenta-whole-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(WriteFileBytes(dir / "input.txt", plan.script));
    const int firstTitleShot = 5;
    const int lastTitleShot = plan.frames - 5;
    std::vector<int> shotFrames = {firstTitleShot, lastTitleShot};
    // The checks at the end look up this same `results + 5` in the captured frames, so the two
    // offsets must change together.
    for (const PlannedGame& game : plan.games) shotFrames.push_back(game.results + 5);
    std::string shots;
    for (int f : shotFrames) shots += ShotOption(f, dir / (std::to_string(f) + ".png"));

    // The runner binary, as a player's session would run.
    const std::string command = ReplayCommand("--input " + ShellQuote((dir / "input.txt").string()) + " --events " +
                                                  ShellQuote((dir / "events.txt").string()) + " --frames " +
                                                  std::to_string(plan.frames) + shots,
                                              "QUORENTA_SEED=" + std::to_string(kSeed));
    std::string output;
    // Fatal, since the event log and pictures read below come from this run.
    ASSERT_EQ(RunCommand(command, &output), 0) << command << "\n" << output;
    EXPECT_EQ(SceneEvents(ReadLines(dir / "events.txt")), plan.sceneEvents);

    // The same run in-process, where the game's fields can be read at every frame.
    std::map<int, Snapshot> seen;
    HeadlessRun run;
    run.input = plan.script;
    run.frames = plan.frames;
    // The same frames as the runner's shots, so each picture has a partner with the same number.
    run.capture.insert(shotFrames.begin(), shotFrames.end());
    run.onPresent = [&](int frame, const std::uint32_t*) {
        const sGameMain* game = SceneAt<const sGameMain>(400);
        // Returning before `seen[frame]` matters: the lookup would create an entry, and the checks
        // take a missing entry to mean that no game existed in that frame.
        if (!game) return;
        Snapshot& s = seen[frame];
        s.game = game;
        s.playState = game->Play().State();
        s.moveCount = game->Moves().MoveCount();
        s.playFrame = game->Play().FramesPlayed();
        s.lastRow = game->Moves().LastRow();
        s.lastCol = game->Moves().LastCol();
        s.animFrame = game->Moves().AnimFrame();
        s.showingSolution = game->ShowingSolution();
        s.difficulty = game->Difficulty();
        s.pieceAt = game->Board().pieceAt;
    };
    setenv("QUORENTA_SEED", std::to_string(kSeed).c_str(), 1);
    const HeadlessResult result = RunHeadless(run);
    // Taken out again so that later tests in this process do not inherit the seed.
    unsetenv("QUORENTA_SEED");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.presented, plan.frames);

    for (std::size_t g = 0; g < plan.games.size(); ++g) {
        const PlannedGame& game = plan.games[g];
        SCOPED_TRACE("game " + std::to_string(g) + ", difficulty " + std::to_string(game.choice.difficulty));
        // Fatal, because `seen.at` below would throw for a missing frame.
        ASSERT_TRUE(seen.count(game.gameAdded)) << "no game in the frame it was added";
        ASSERT_FALSE(seen.count(game.gameAdded - 1)) << "a game before the picture selection handed over";

        // Every game starts from a clean state, whatever the game before it left.
        const Snapshot& first = seen.at(game.gameAdded);
        EXPECT_EQ(first.difficulty, game.choice.difficulty);
        EXPECT_EQ(first.playState, PlayState::kPreparing);
        EXPECT_EQ(first.moveCount, 0);
        EXPECT_EQ(first.playFrame, 0);
        EXPECT_EQ(first.lastRow, -1);
        EXPECT_EQ(first.lastCol, -1);
        EXPECT_EQ(first.animFrame, -1);
        EXPECT_EQ(first.showingSolution, 0);
        // In its first frame the board is still unshuffled.
        EXPECT_EQ(first.pieceAt, BoardModel::ForDifficulty(game.choice.difficulty).pieceAt);

        // The board waiting behind the instructions is the mirrored shuffle.
        BoardModel shuffled = BoardModel::ForDifficulty(game.choice.difficulty);
        // Built backwards from the solved board: for moves A, B, C the turns go on as C, B, A, so
        // that playing A, B, C takes off the latest turn first.
        for (auto hex = game.moves.rbegin(); hex != game.moves.rend(); ++hex) shuffled.RotateHexagon(hex->row, hex->col, 1);
        const Snapshot& waiting = seen.at(game.instructionsClick - 1);
        EXPECT_EQ(waiting.playState, PlayState::kInstructions);
        EXPECT_EQ(waiting.pieceAt, shuffled.pieceAt);
        EXPECT_EQ(seen.at(game.instructionsClick).playState, PlayState::kPlaying);

        // Each click turns its hexagon; the last one solves.
        for (std::size_t m = 0; m < game.moveClicks.size(); ++m) {
            // Read in the click's own frame: the first click already shows 1, the second 2.
            EXPECT_EQ(seen.at(game.moveClicks[m]).moveCount, static_cast<std::int32_t>(m + 1)) << "move " << m;
        }
        // Checking the frames on both sides pins the change to exactly one frame; a solve seen one
        // frame early or late fails.
        EXPECT_EQ(seen.at(game.solved - 1).playState, PlayState::kPlaying);
        EXPECT_EQ(seen.at(game.solved).playState, PlayState::kClearAnimation);
        EXPECT_EQ(seen.at(game.results - 1).playState, PlayState::kClearAnimation);
        const Snapshot& results = seen.at(game.results);
        EXPECT_EQ(results.playState, PlayState::kResults);
        EXPECT_EQ(results.moveCount, static_cast<std::int32_t>(game.moves.size()));
        EXPECT_EQ(seen.at(game.resultsClick).playState, PlayState::kLeaving);
        // The same object from its first frame to the last one before the title.
        EXPECT_EQ(seen.at(game.titleAdded - 1).game, first.game);
        EXPECT_FALSE(seen.count(game.titleAdded)) << "the game outlived the return transition";

        // The runner showed the very results screen whose fields were read.
        const int shot = game.results + 5;
        EXPECT_EQ(ReadFramePng(dir / (std::to_string(shot) + ".png")), RgbOnly(result.frames.at(shot)));
    }
    // Back at a title that looks like the first one.
    EXPECT_EQ(ReadFramePng(dir / (std::to_string(lastTitleShot) + ".png")), RgbOnly(result.frames.at(firstTitleShot)));
    EXPECT_EQ(RgbOnly(result.frames.at(lastTitleShot)), RgbOnly(result.frames.at(firstTitleShot)));
    // A failed ASSERT returns before this, leaving the script, events and pictures in place.
    fs::remove_all(dir);
}

}  // namespace
