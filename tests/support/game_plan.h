// Test support: input scripts for whole games through the menus, solved by undoing the seeded shuffle.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/shuffle_mirror.h"

class sGameMain;

// A game of this difficulty on res/img/solve/<picture>.png in play, its board placed (the
// picture is read relative to the working directory).
std::unique_ptr<sGameMain> PlacedGame(int difficulty, int picture);

// A screen point that hits hexagon `hex` during play, for a game of this difficulty on
// res/img/solve/<picture>.png (read relative to the working directory).
std::pair<int, int> HexagonPoint(int difficulty, int picture, Hex hex);

// The off-board, off-button point where the mouse rests between clicks.
constexpr int kRestX = 5;
constexpr int kRestY = 635;

struct GameChoice {
    int difficulty = 0;
    int picture = 0;
};

// Frame numbers of one planned game. A click "at frame F" is seen with a held count of 1
// in frame F.
struct PlannedGame {
    GameChoice choice;
    int titleStart = 0;        // first frame the title runs
    int titleClick = 0;        // "ゲームスタート"
    int diffAdded = 0;
    int diffClick = 0;
    int picAdded = 0;
    int pictureClick = 0;
    int decideClick = 0;       // "決定"
    int gameAdded = 0;
    int instructionsClick = 0; // starts play
    std::vector<Hex> moves;    // left clicks, in order
    std::vector<int> moveClicks;
    int solved = 0;            // the frame the last rotation ends and the board is solved
    int results = 0;           // first frame of the results (PlayState::kResults)
    int resultsClick = 0;      // adds the return transition
    int titleAdded = 0;        // the new title is added (and the game removed)
};

struct GamePlan {
    std::string script;                     // the runner's --input text
    std::vector<std::string> sceneEvents;   // "F add-scene L" / "F remove-scene L", in order
    std::vector<PlannedGame> games;
    int frames = 0;                         // enough to see the last title for a while
};

// Games one after the other from the first title, each solved by left clicks that undo its
// shuffle, for a run with QUORENTA_SEED=seed. Empty games when a shuffle could not be mirrored.
GamePlan PlanGames(std::uint32_t seed, const std::vector<GameChoice>& choices);

// The frames of a planned game worth a shot: every `every`-th, and those around each phase change
// (the menus' clicks and hand-overs, each rotation from its click to its end, the solve's flash,
// the results and the veil).
std::set<int> ShotFrames(const PlannedGame& game, int frames, int every);
