// Test support: input scripts for whole games through the menus, solved by undoing the seeded shuffle.
#include "tests/support/game_plan.h"

#include <map>
#include <memory>
#include <tuple>

#include "game/board_model.h"
#include "game/game_main.h"
#include "game/pictures.h"
#include "game/shared_state.h"
#include "scenes/diff_selector.h"
#include "scenes/pic_selector.h"
#include "tests/support/input_script.h"

// Plans complete games in advance as a timed input script, together with the scene changes the log
// should then show. For each choice PlanGames takes the clicks that undo the mirrored shuffle,
// turns them into screen points with HexagonPoint, and lays menus, moves and results on one
// running frame count. PlacedGame supplies a game in play with its board placed, without running
// frames, so points can be hit-tested. The frame offsets follow the lengths of the program's
// animations and must change with them. ShotFrames then picks the frames worth capturing from a
// planned game.
std::unique_ptr<sGameMain> PlacedGame(int level, int picture)
{
    auto game = std::make_unique<sGameMain>(level, kPictures[picture].path);
    game->SetPlayStateForTest(PlayState::kPlaying);
    game->ViewForTest().PlaceBoard();
    return game;
}

std::pair<int, int> HexagonPoint(int level, int picture, Hex hex)
{
    // Finding a point builds a game and may hit-test many pixels, so results are kept for the life
    // of the process, including the (-1, -1) of a failed search.
    static std::map<std::tuple<int, int, int, int>, std::pair<int, int>> cache;
    const auto key = std::make_tuple(level, picture, hex.row, hex.col);
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    const auto game = PlacedGame(level, picture);
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    game->View().HexagonCentre(hex.row, hex.col, &cx, &cy);
    // Hexagons overlap: take the point nearest the centre that hits this one.
    std::pair<int, int> point{-1, -1};
    // Tries squares of growing half-width d, up to 39. Smaller squares have already missed, so a
    // hit lies on the new square's edge, and nearest means the larger of the x and y distances. If
    // nothing hits, the point stays at (-1, -1).
    for (int d = 0; d < 40 && point.first < 0; ++d) {
        for (int dy = -d; dy <= d && point.first < 0; ++dy) {
            for (int dx = -d; dx <= d; ++dx) {
                std::int32_t r = -1;
                std::int32_t c = -1;
                game->View().HexagonAtPoint(cx + dx, cy + dy, &r, &c);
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

// Held count 1 in `frame`; the mouse goes back to rest in the frame after.
void ClickAndRest(Script& script, int frame, int x, int y)
{
    script.Click(frame, x, y).At(frame + 1, kRestX, kRestY);
}

}  // namespace

GamePlan PlanGames(std::uint32_t seed, const std::vector<GameChoice>& choices)
{
    GamePlan plan;
    // One mirror serves the whole plan and gives one shuffle per game in playing order, so the
    // calls must keep the order of `choices`.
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
        game.moves = UndoingClicks(mirror.Next(choice.difficulty));
        // A game without moves makes the whole plan empty, and moveClicks.back() below relies on
        // there being at least one.
        if (game.moves.empty()) return {};

        // `start` is the frame after the title scene was added. The first game has start 1, so its
        // title click is at 10, the difficulty menu comes at 50 and the picture menu at 101.
        game.titleStart = start;
        game.titleClick = start + 9;
        ClickAndRest(script, game.titleClick, 320, 380);
        game.diffAdded = start + 49;  // the entry blinks for 40 frames
        scene(game.diffAdded, "add-scene", 300);
        scene(game.diffAdded, "remove-scene", 100);
        game.diffClick = start + 60;
        const MenuBox& button = kDifficultyButtons[choice.difficulty];
        ClickAndRest(script, game.diffClick, button.CentreX(), button.CentreY());
        game.picAdded = start + 100;
        scene(game.picAdded, "add-scene", 200);
        scene(game.picAdded, "remove-scene", 300);
        game.pictureClick = start + 110;
        const MenuBox& cell = kPictureBoxes[choice.picture];
        ClickAndRest(script, game.pictureClick, cell.CentreX(), cell.CentreY());
        game.decideClick = start + 115;
        ClickAndRest(script, game.decideClick, kDecideButton.CentreX(), kDecideButton.CentreY());
        game.gameAdded = start + 215;  // blink, wipe from 40, hand-over at 100
        // sceneEvents keeps the order of these calls. Here the old scene leaves before the new one
        // enters, unlike in the two menu changes above.
        scene(game.gameAdded, "remove-scene", 200);
        scene(game.gameAdded, "add-scene", 400);
        // Preparation and the opening wipe take 124 frames; the instructions then wait.
        game.instructionsClick = game.gameAdded + 200;
        ClickAndRest(script, game.instructionsClick, kRestX, kRestY);
        int click = game.instructionsClick + 20;
        for (const Hex& hex : game.moves) {
            const auto point = HexagonPoint(choice.difficulty, choice.picture, hex);
            // A hexagon with no clickable point cannot be played, so the caller gets an empty plan
            // rather than a script that stops halfway.
            if (point.first < 0) return {};
            ClickAndRest(script, click, point.first, point.second);
            game.moveClicks.push_back(click);
            // The spacing must stay above the rotation's length, so that one turn is over before
            // the next click.
            click += 20;  // a rotation takes 12 frames
        }
        // With start 1 the game is added at 216, the instructions are clicked at 416 and the moves
        // begin at 436. Three moves click at 436, 456 and 476, giving solved 488, results 608 and
        // their click 618.
        game.solved = game.moveClicks.back() + 12;
        game.results = game.solved + 120;
        game.resultsClick = game.results + 10;
        ClickAndRest(script, game.resultsClick, kRestX, kRestY);
        scene(game.resultsClick, "add-scene", 999);
        game.titleAdded = game.resultsClick + 79;  // the 80-frame veil
        scene(game.titleAdded, "add-scene", 100);
        scene(game.titleAdded, "remove-scene", 400);
        scene(game.titleAdded, "remove-scene", 999);
        // Continuing the three-move example, the title returns at 697 and the next game starts at
        // 698, the same one-frame distance as at the beginning.
        start = game.titleAdded + 1;
        plan.games.push_back(game);
    }
    plan.script = script.text;
    // Twenty more frames let the run show the title after the last game.
    plan.frames = start + 20;
    return plan;
}

std::set<int> ShotFrames(const PlannedGame& game, int frames, int every)
{
    std::set<int> shots;
    // `every` must be positive, or the loop does not advance. The set merges these regular shots
    // with the ones around events and keeps them in ascending order.
    for (int f = every; f <= frames; f += every) shots.insert(f);
    auto around = [&](int frame, int before, int after) {
        for (int f = frame - before; f <= frame + after; ++f) {
            // Drops frames outside the run: around a titleStart of 1, frame 0 is left out and 1 to
            // 3 are kept.
            if (f >= 1 && f <= frames) shots.insert(f);
        }
    };
    for (int frame : {game.titleStart, game.titleClick, game.diffAdded, game.diffClick, game.picAdded,
                      game.pictureClick, game.decideClick, game.gameAdded, game.instructionsClick,
                      game.solved, game.results, game.resultsClick, game.titleAdded}) {
        around(frame, 1, 2);
    }
    // A click at 436 gives shots 436 to 449, the whole turn and the frames just after it.
    for (int click : game.moveClicks) around(click, 0, 13);  // a rotation takes 12 frames
    return shots;
}
