// Whole-program test through the replay runner: title, difficulty, picture, a solved game,
// results and the return to a new title, twice in a row, with frame-exact scene hand-overs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/scene_list.h"
#include "game/board_model.h"
#include "game/game_main.h"
#include "tests/support/input_script.h"
#include "tests/support/program_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSeed = 20240611;
const char* const kPicture = "res/img/solve/0.png";

struct Hex {
    int row, col;
};

// The shortest run of left clicks (anticlockwise turns) that solves the board, by
// iterative deepening; no board on the way is solved, so the game sees the solve only at
// the last click.
bool SolveFrom(BoardModel& board, int depth, std::vector<Hex>* path)
{
    if (board.IsSolved()) return true;
    if (depth == 0) return false;
    for (int r = 0; r < board.hexRows; ++r) {
        for (int c = 0; c < board.hexCols; ++c) {
            if (!board.hexPresent[r][c]) continue;
            board.RotateHexagon(r, c, 0);
            path->push_back({r, c});
            if (SolveFrom(board, depth - 1, path)) return true;
            path->pop_back();
            board.RotateHexagon(r, c, 1);
        }
    }
    return false;
}

std::vector<Hex> Solve(BoardModel board, int maxDepth)
{
    for (int depth = 1; depth <= maxDepth; ++depth) {
        std::vector<Hex> path;
        BoardModel copy = board;
        if (SolveFrom(copy, depth, &path)) return path;
    }
    return {};
}

// Screen points at which each present hexagon of an Easy game on kPicture is hit, read
// from a game run in-process.
std::map<std::pair<int, int>, std::pair<int, int>> HexagonPoints()
{
    std::map<std::pair<int, int>, std::pair<int, int>> points;
    HeadlessRun run;
    run.program.firstScene = []() -> Scene* { return new sGameMain(kPicture); };
    run.program.firstLayer = 400;
    run.input = "199 5 635 1\n200 5 635 0\n";
    run.frames = 205;
    run.onPresent = [&](int frame, const std::uint32_t*) {
        if (frame != 205) return;
        auto* game = dynamic_cast<sGameMain*>(sceneList.empty() ? nullptr : sceneList.front().scene.get());
        if (!game || game->playState != PlayState::kPlaying) return;
        for (int r = 0; r < game->hexRows; ++r) {
            for (int c = 0; c < game->hexCols; ++c) {
                if (!game->hexPresent[r][c]) continue;
                std::int32_t cx = 0, cy = 0;
                game->HexagonCentre(r, c, &cx, &cy);
                // Hexagons overlap; take the point nearest the centre that hits this one.
                for (int d = 0; d < 24 && !points.count({r, c}); ++d) {
                    for (int dy = -d; dy <= d && !points.count({r, c}); ++dy) {
                        for (int dx = -d; dx <= d; ++dx) {
                            std::int32_t hr = -1, hc = -1;
                            game->HexagonAtPoint(cx + dx, cy + dy, &hr, &hc);
                            if (hr == r && hc == c) {
                                points[{r, c}] = {cx + dx, cy + dy};
                                break;
                            }
                        }
                    }
                }
            }
        }
    };
    RunHeadless(run);
    return points;
}

TEST(MenusFlow, GameFollowsGameThroughTheRunner)
{
    const BoardModel layout = BoardModel::ForDifficulty(0);
    const int target = layout.hexCols * layout.hexRows / 2 + 1;

    // The runner seeds KitRandom with QUORENTA_SEED; only the shuffles draw from it.
    std::mt19937 generator(kSeed);
    const std::function<int(int)> random = [&](int max) {
        return static_cast<int>((static_cast<std::uint64_t>(generator()) * (static_cast<std::uint64_t>(max) + 1)) >> 32);
    };
    std::vector<std::vector<Hex>> solutions;
    for (int game = 0; game < 2; ++game) {
        BoardModel board = layout;
        board.Shuffle(random);
        solutions.push_back(Solve(board, target));
        ASSERT_FALSE(solutions.back().empty()) << "game " << game << " has no solution of " << target << " moves";
    }

    const auto points = HexagonPoints();
    ASSERT_FALSE(points.empty()) << "the in-process game did not reach play";

    Script script;
    std::vector<std::string> expected;  // scene events, "F add-scene L" / "F remove-scene L"
    std::vector<int> clearFrames;
    auto scene = [&](int frame, const char* what, int layer) {
        expected.push_back(std::to_string(frame) + " " + what + " " + std::to_string(layer));
    };
    expected.push_back("0 add-scene 100");
    int start = 1;  // the first frame the title runs
    for (int game = 0; game < 2; ++game) {
        script.Click(start + 9, 320, 380);  // "ゲームスタート"
        scene(start + 49, "add-scene", 300);
        scene(start + 49, "remove-scene", 100);
        script.Click(start + 60, 256, 280);  // "Easy"
        scene(start + 100, "add-scene", 200);
        scene(start + 100, "remove-scene", 300);
        script.Click(start + 110, 160, 240);  // picture 0
        script.Click(start + 115, 320, 520);  // "決定"
        const int gameAdded = start + 215;
        scene(gameAdded, "remove-scene", 200);
        scene(gameAdded, "add-scene", 400);
        script.Click(gameAdded + 200, 5, 635);  // closes the instructions
        int click = gameAdded + 220;
        for (const Hex& hex : solutions[game]) {
            const auto point = points.at({hex.row, hex.col});
            script.Click(click, point.first, point.second);
            click += 20;
        }
        const int solved = click - 20 + 12;  // the last rotation's last animation frame
        clearFrames.push_back(solved);
        const int resultsClick = solved + 130;
        script.Click(resultsClick, 320, 600);
        scene(resultsClick, "add-scene", 999);
        scene(resultsClick + 79, "add-scene", 100);
        scene(resultsClick + 79, "remove-scene", 400);
        scene(resultsClick + 79, "remove-scene", 999);
        start = resultsClick + 80;
    }
    const int frames = start + 5;

    const fs::path dir = fs::temp_directory_path() / ("quorenta-flow-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path input = dir / "input.txt";
    const fs::path events = dir / "events.txt";
    std::ofstream(input) << script.text;
    const std::string command = "cd '" + std::string(QUORENTA_SOURCE_DIR) + "' && QUORENTA_SEED=" +
                                std::to_string(kSeed) + " SDL_AUDIODRIVER=dummy '" + QUORENTA_REPLAY +
                                "' --input '" + input.string() + "' --events '" + events.string() +
                                "' --frames " + std::to_string(frames);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> sceneEvents;
    std::vector<std::string> all;
    std::ifstream log(events);
    for (std::string line; std::getline(log, line);) {
        all.push_back(line);
        if (line.find(" add-scene ") != std::string::npos || line.find(" remove-scene ") != std::string::npos) {
            sceneEvents.push_back(line);
        }
    }
    std::string joined;
    for (const std::string& line : all) joined += line + "\n";
    EXPECT_EQ(sceneEvents, expected) << "the runner's events:\n" << joined;

    auto framesOf = [&](const std::string& text) {
        std::vector<int> out;
        for (const std::string& line : all) {
            const auto space = line.find(' ');
            if (line.substr(space + 1) == text) out.push_back(std::stoi(line.substr(0, space)));
        }
        return out;
    };
    EXPECT_EQ(framesOf("sound-play res/snd/clear.wav once"), clearFrames);
    // The music starts with each difficulty selection and stops at the end of each transition.
    const std::vector<int> music = framesOf("sound-play res/snd/bgm.wav loop");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0], 50);
    const std::vector<int> stops = framesOf("sound-stop res/snd/bgm.wav");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(music[1], stops[0] + 50);
    fs::remove_all(dir);
}

}  // namespace
