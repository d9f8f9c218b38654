// Test support: a planned whole game played without a mouse, as focus moves and Enter (or A) presses.
#include "tests/support/key_plan.h"

#include <cstdint>
#include <cstdlib>

#include "game/game_main.h"

// Rewrites a planned mouse game as arrow moves and Enter presses. FocusBoardOf lists the usable
// hexagons of a placed game, Path works out the arrows between two of them, and FocusClicks joins
// those arrows to the plan's clicks. WithoutMouse then places them in the frames before each click
// and has FocusLine spell them for keys or pad. An index means the same hexagon in `points` and
// `hexes`.
FocusBoard FocusBoardOf(int level, int picture)
{
    const auto game = PlacedGame(level, picture);
    FocusBoard board;
    long long nearest = -1;
    for (int r = 0; r < game->Board().hexRows; ++r) {
        for (int c = 0; c < game->Board().hexCols; ++c) {
            if (!game->Board().HexagonUsable(r, c)) continue;
            std::int32_t x = 0;
            std::int32_t y = 0;
            game->View().HexagonCentre(r, c, &x, &y);
            const long long d = (x - 320LL) * (x - 320LL) + (y - 352LL) * (y - 352LL);
            // Strictly less, so of two equally near hexagons the earlier in reading order stays
            // first.
            if (nearest < 0 || d < nearest) {
                nearest = d;
                board.first = static_cast<int>(board.points.size());
            }
            board.points.emplace_back(x, y);
            board.hexes.push_back(Hex{r, c});
        }
    }
    return board;
}

namespace {

// The arrows that take the focus from one hexagon to another: rows first, then along the row.
std::vector<char> Path(const FocusBoard& board, int from, int to)
{
    std::vector<char> keys;
    int at = from;
    // The cap of 64 arrows ends the search even if the moves never reach `to`.
    for (int guard = 0; at != to && guard < 64; ++guard) {
        const auto [x, y] = board.points[static_cast<std::size_t>(at)];
        const auto [tx, ty] = board.points[static_cast<std::size_t>(to)];
        int next = at;
        char key = 0;
        if (ty != y) {
            key = ty < y ? 'U' : 'D';
            int rowY = 0;
            bool found = false;
            // Finds the closest row in the direction of travel: going up from y = 300 with rows at
            // 200 and 250, rowY becomes 250.
            for (const auto& p : board.points) {
                const bool beyond = key == 'U' ? p.second < y : p.second > y;
                if (beyond && (!found || (key == 'U' ? p.second > rowY : p.second < rowY))) {
                    rowY = p.second;
                    found = true;
                }
            }
            int best = -1;
            // Within that row the nearest x wins and a tie goes left: from x = 320, a hexagon at
            // 300 is taken over one at 340.
            for (int i = 0; i < static_cast<int>(board.points.size()); ++i) {
                const auto& p = board.points[static_cast<std::size_t>(i)];
                if (p.second != rowY) continue;
                const auto& b = board.points[static_cast<std::size_t>(best < 0 ? i : best)];
                if (best < 0 || std::abs(p.first - x) < std::abs(b.first - x) ||
                    (std::abs(p.first - x) == std::abs(b.first - x) && p.first < b.first)) {
                    best = i;
                }
            }
            next = best;
        } else {
            key = tx < x ? 'L' : 'R';
            // Reading order keeps a row's hexagons next to each other, so a step sideways is one
            // index.
            next = at + (key == 'L' ? -1 : 1);
        }
        keys.push_back(key);
        at = next;
    }
    return keys;
}

}  // namespace

std::vector<FocusClick> FocusClicks(const PlannedGame& game)
{
    std::vector<FocusClick> clicks;
    clicks.push_back({game.titleClick, {}});
    std::vector<char> diff{'D'};  // shows the focus on Easy
    // One more Down for each level: difficulty 2 gives three in all, the first of which only shows
    // the focus.
    for (int i = 0; i < game.choice.difficulty; ++i) diff.push_back('D');
    clicks.push_back({game.diffClick, diff});
    std::vector<char> pic{'D'};
    // Pictures are laid out three to a row: picture 4 gives Down, Right, Down.
    for (int i = 0; i < game.choice.picture % 3; ++i) pic.push_back('R');
    if (game.choice.picture >= 3) pic.push_back('D');
    clicks.push_back({game.pictureClick, pic});
    // Pictures from 3 on are already in the lower row, so one Down is enough where the upper row
    // needs two.
    clicks.push_back({game.decideClick, game.choice.picture >= 3 ? std::vector<char>{'D'} : std::vector<char>{'D', 'D'}});
    clicks.push_back({game.instructionsClick, {}});
    const FocusBoard board = FocusBoardOf(game.choice.difficulty, game.choice.picture);
    // -1 until the first move, while the focus on the board is not yet shown.
    int at = -1;
    for (std::size_t m = 0; m < game.moves.size(); ++m) {
        int to = -1;
        for (std::size_t i = 0; i < board.hexes.size(); ++i) {
            if (board.hexes[i] == game.moves[m]) to = static_cast<int>(i);
        }
        if (to < 0) return {};  // not a present hexagon: no plan
        std::vector<char> moves;
        if (at < 0) {
            moves.push_back('D');  // shows the focus where it starts
            at = board.first;
        }
        for (char k : Path(board, at, to)) moves.push_back(k);
        // The focus stays where it clicked, so the next path starts here; a repeated hexagon needs
        // no arrows.
        at = to;
        clicks.push_back({game.moveClicks[m], moves});
    }
    clicks.push_back({game.resultsClick, {}});
    return clicks;
}

const char* FocusKeyName(char what)
{
    switch (what) {
    case 'U': return "Up";
    case 'D': return "Down";
    case 'L': return "Left";
    case 'R': return "Right";
    default: return "Return";
    }
}

std::string FocusLine(int frame, Hand hand, char what)
{
    const char* pad = "a";
    switch (what) {
    case 'U': pad = "dpup"; break;
    case 'D': pad = "dpdown"; break;
    case 'L': pad = "dpleft"; break;
    case 'R': pad = "dpright"; break;
    default: break;
    }
    return std::to_string(frame) + (hand == Hand::Keys ? std::string(" key ") + FocusKeyName(what) : std::string(" pad ") + pad) + "\n";
}

std::string WithoutMouse(const GamePlan& plan, Hand hand)
{
    std::string script;
    for (const PlannedGame& game : plan.games) {
        const std::vector<FocusClick> clicks = FocusClicks(game);
        // One game without a plan empties the whole script, not just its own part.
        if (clicks.empty()) return {};
        for (const FocusClick& click : clicks) {
            // Counted back so that Enter comes right after the last arrow: a click in frame 100
            // with three moves puts them in 96, 97 and 98 and Enter in 99.
            int frame = click.frame - 1 - static_cast<int>(click.moves.size());
            for (char m : click.moves) script += FocusLine(frame++, hand, m);
            script += FocusLine(click.frame - 1, hand, 'E');
        }
    }
    return script;
}
