// Test support: input scripts for whole games through the menus, solved by undoing the seeded shuffle.
#include "tests/support/game_plan.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>

#include "app/globals.h"
#include "game/board_model.h"
#include "game/game_main.h"

std::vector<Hex> ShuffleMirror::Next(int difficulty)
{
    const BoardModel layout = BoardModel::ForDifficulty(difficulty);
    std::mt19937 before = generator_;
    auto random = [this](int max) {
        return static_cast<int>((static_cast<std::uint64_t>(generator_()) * (static_cast<std::uint64_t>(max) + 1)) >> 32);
    };
    BoardModel shuffled = layout;
    shuffled.Shuffle(random);

    // A random order of every hexagon slot; the first n / 2 + 1 present ones are turned.
    auto again = [&before](int max) {
        return static_cast<int>((static_cast<std::uint64_t>(before()) * (static_cast<std::uint64_t>(max) + 1)) >> 32);
    };
    const int n = layout.hexCols * layout.hexRows;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; ++i) std::swap(order[i], order[i + again(n - 1 - i)]);
    std::vector<Hex> turned;
    BoardModel replayed = layout;
    for (int k : order) {
        if (static_cast<int>(turned.size()) == n / 2 + 1) break;
        const Hex hex{k / layout.hexCols, k % layout.hexCols};
        if (!layout.hexPresent[hex.row][hex.col]) continue;
        replayed.RotateHexagon(hex.row, hex.col, 1);
        turned.push_back(hex);
    }
    if (replayed.pieceAt != shuffled.pieceAt || shuffled.IsSolved()) return {};
    return turned;
}

std::pair<int, int> HexagonPoint(int level, int picture, Hex hex)
{
    static std::map<std::tuple<int, int, int, int>, std::pair<int, int>> cache;
    const auto key = std::make_tuple(level, picture, hex.row, hex.col);
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    const std::int32_t saved = difficulty;
    difficulty = level;
    char path[32];
    std::snprintf(path, sizeof path, "res/img/solve/%d.png", picture);
    auto game = std::make_unique<sGameMain>(path);
    difficulty = saved;
    game->playState = PlayState::kPlaying;
    game->PlaceBoard();
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    game->HexagonCentre(hex.row, hex.col, &cx, &cy);
    // Hexagons overlap: take the point nearest the centre that hits this one.
    std::pair<int, int> point{-1, -1};
    for (int d = 0; d < 40 && point.first < 0; ++d) {
        for (int dy = -d; dy <= d && point.first < 0; ++dy) {
            for (int dx = -d; dx <= d; ++dx) {
                std::int32_t r = -1;
                std::int32_t c = -1;
                game->HexagonAtPoint(cx + dx, cy + dy, &r, &c);
                if (r == hex.row && c == hex.col) {
                    point = {cx + dx, cy + dy};
                    break;
                }
            }
        }
    }
    cache[key] = point;
    return point;
}

namespace {

struct Script {
    std::string text;
    void At(int frame, int x, int y, int buttons = 0)
    {
        text += std::to_string(frame) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(buttons) + "\n";
    }
    // Held count 1 in `frame`; the mouse goes back to rest in the frame after.
    void Click(int frame, int x, int y)
    {
        At(frame - 1, x, y, 1);
        At(frame, x, y, 0);
        At(frame + 1, kRestX, kRestY, 0);
    }
};

}  // namespace

GamePlan PlanGames(std::uint32_t seed, const std::vector<GameChoice>& choices)
{
    GamePlan plan;
    ShuffleMirror mirror(seed);
    Script script;
    script.At(0, kRestX, kRestY);
    auto scene = [&](int frame, const char* what, int layer) {
        plan.sceneEvents.push_back(std::to_string(frame) + " " + what + " " + std::to_string(layer));
    };
    scene(0, "add-scene", 100);
    int start = 1;
    for (const GameChoice& choice : choices) {
        PlannedGame game;
        game.choice = choice;
        game.moves = mirror.Next(choice.difficulty);
        if (game.moves.empty()) return {};
        std::reverse(game.moves.begin(), game.moves.end());

        game.titleStart = start;
        game.titleClick = start + 9;
        script.Click(game.titleClick, 320, 380);
        game.diffAdded = start + 49;  // the entry blinks for 40 frames
        scene(game.diffAdded, "add-scene", 300);
        scene(game.diffAdded, "remove-scene", 100);
        game.diffClick = start + 60;
        script.Click(game.diffClick, 256, 280 + 64 * choice.difficulty);
        game.picAdded = start + 100;
        scene(game.picAdded, "add-scene", 200);
        scene(game.picAdded, "remove-scene", 300);
        game.pictureClick = start + 110;
        script.Click(game.pictureClick, 160 + 160 * (choice.picture % 3), 240 + 152 * (choice.picture / 3));
        game.decideClick = start + 115;
        script.Click(game.decideClick, 320, 520);
        game.gameAdded = start + 215;  // blink, wipe from 40, hand-over at 100
        scene(game.gameAdded, "remove-scene", 200);
        scene(game.gameAdded, "add-scene", 400);
        // Preparation and the opening wipe take 124 frames; the instructions then wait.
        game.instructionsClick = game.gameAdded + 200;
        script.Click(game.instructionsClick, kRestX, kRestY);
        int click = game.instructionsClick + 20;
        for (const Hex& hex : game.moves) {
            const auto point = HexagonPoint(choice.difficulty, choice.picture, hex);
            if (point.first < 0) return {};
            script.Click(click, point.first, point.second);
            game.moveClicks.push_back(click);
            click += 20;  // a rotation takes 12 frames
        }
        game.solved = game.moveClicks.back() + 12;
        game.results = game.solved + 120;
        game.resultsClick = game.results + 10;
        script.Click(game.resultsClick, kRestX, kRestY);
        scene(game.resultsClick, "add-scene", 999);
        game.titleAdded = game.resultsClick + 79;  // the 80-frame veil
        scene(game.titleAdded, "add-scene", 100);
        scene(game.titleAdded, "remove-scene", 400);
        scene(game.titleAdded, "remove-scene", 999);
        start = game.titleAdded + 1;
        plan.games.push_back(game);
    }
    plan.script = script.text;
    plan.frames = start + 20;
    return plan;
}

int RunCommand(const std::string& command, std::string* output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int raw = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}
