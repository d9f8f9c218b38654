// Every hand on every screen through the runner: each cell of tests/hands_table.txt played from its screen and checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "app/keeper.h"
#include "game/game_main.h"
#include "tests/support/game_plan.h"
#include "tests/support/hands_table.h"
#include "tests/support/program_runner.h"
#include "tests/support/scenes.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSeed = 4242;

Scene* EasyGame()
{
    instructionsBlink = 0;
    return new sGameMain(0, "res/img/solve/0.png");
}

// How a row's screen is reached: the input before it, the frame its cell starts, and whether the
// run starts in a game (the runner's QUORENTA_TEST_GAME) or with a kept game offered back.
struct Start {
    std::string input;
    int at = 0;
    bool inGame = false;
    bool kept = false;
};

// The lines of a planned game before its results show: the results screen at `results`.
std::string UpToResults(int* results)
{
    const GamePlan plan = PlanGames(kSeed, {{0, 0}});
    if (plan.games.empty()) return "";
    *results = plan.games[0].results;
    std::string kept;
    std::istringstream lines(plan.script);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#' && std::stoi(line) < *results) kept += line + "\n";
    }
    return kept;
}

Start StartOf(const std::string& from)
{
    if (from == "title") return {"", 10};
    if (from == "credits") return {"10 tap 320 450 1\n", 80};
    if (from == "difficulty") return {"10 tap 320 380 1\n", 80};
    if (from == "picture") return {"10 tap 320 380 1\n80 tap 256 280 1\n140 tap 160 240 1\n", 150};
    if (from == "instructions") return {"", 140, true};
    if (from == "play") return {"140 tap 5 635 1\n", 160, true};
    if (from == "played") return {"140 tap 5 635 1\n160 tap 320 400 1\n", 190, true};
    if (from == "quit") return {"140 tap 5 635 1\n170 close\n", 175, true};
    if (from == "resume") return {"", 5, false, true};
    if (from == "results") {
        int results = 0;
        std::string input = UpToResults(&results);
        return {input, results + 10};
    }
    ADD_FAILURE() << "no way to the screen " << from;
    return {};
}

// What the game scene showed in each frame: enough to tell a turn's way and the finished picture.
struct Seen {
    std::int32_t moveCount = -1;
    std::int32_t lastDir = -1;
    bool peek = false;
};

class EveryHand : public ScratchFolderTest {
protected:
    EveryHand() : ScratchFolderTest("quorenta-hands-") {}

    // A store with a game in progress, one turn into it, for the question 続きから.
    void KeepAGame()
    {
        kept_ = dir_ / "kept";
        UseStatePlace(kept_.string());
        HeadlessRun run;
        run.input = "140 tap 5 635 1\n160 tap 320 400 1\n";
        run.frames = 190;
        run.program.firstScene = &EasyGame;
        run.program.firstLayer = 400;
        RunHeadless(run);
        UseStatePlace("");
    }

    fs::path kept_;
};

TEST_F(EveryHand, EveryKindOfInputOnEveryScreenAndQuestion)
{
    const std::vector<HandsRow> rows = ReadHandsTable(fs::path(QUORENTA_SOURCE_DIR) / "tests/hands_table.txt");
    ASSERT_FALSE(rows.empty());
    KeepAGame();
    setenv("QUORENTA_SEED", std::to_string(kSeed).c_str(), 1);
    int cell = 0;
    for (const HandsRow& row : rows) {
        const Start start = StartOf(row.from);
        for (std::size_t kind = 0; kind < kHandKinds.size(); ++kind) {
            const std::string lines = HandLines(row, kind, start.at);
            if (lines.empty()) continue;  // no such input in this kind
            SCOPED_TRACE(row.name + " by " + kHandKinds[kind] + ":\n" + start.input + lines);
            const bool must = row.cells[kind] != "nothing";

            HeadlessRun run;
            run.input = start.input + lines;
            run.frames = start.at + kHandFrames;
            run.answerByInput = true;
            if (start.inGame) {
                run.program.firstScene = &EasyGame;
                run.program.firstLayer = 400;
            }
            std::map<int, Seen> seen;
            run.onPresent = [&](int frame, const std::uint32_t*) {
                if (const sGameMain* game = SceneAt<const sGameMain>(400)) {
                    seen[frame] = {game->Moves().MoveCount(), game->Moves().LastDir(), game->ShowingSolution()};
                }
            };
            const fs::path state = dir_ / ("state-" + std::to_string(cell++));
            if (start.kept) {
                fs::copy(kept_, state, fs::copy_options::recursive);
                UseStatePlace(state.string());
            }
            const HeadlessResult result = RunHeadless(run);
            UseStatePlace("");

            bool happened = false;
            if (row.expect == "turn 0" || row.expect == "turn 1") {
                const Seen& before = seen[start.at - 1];
                const Seen& after = seen[start.at + kHandFrames - 1];
                happened = after.moveCount == before.moveCount + 1 && after.lastDir == row.expect.back() - '0';
            } else if (row.expect == "peek") {
                happened = seen[start.at + 20].peek && !seen[start.at + kHandFrames - 1].peek;
            } else {
                for (const std::string& event : result.events) {
                    const std::size_t space = event.find(' ');
                    if (std::stoi(event) >= start.at && event.substr(space + 1) == row.expect) happened = true;
                }
            }
            EXPECT_EQ(happened, must) << (must ? "did not do it" : "did it, but must not");
        }
    }
    unsetenv("QUORENTA_SEED");
}

}  // namespace
