// Test support: a planned whole game played without a mouse, as focus moves and Enter (or A) presses.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/game_plan.h"

// The present hexagons' centres in reading order and the focus's first one, as a game lists them.
struct FocusBoard {
    std::vector<std::pair<int, int>> points;
    std::vector<Hex> hexes;
    int first = 0;
};

FocusBoard FocusBoardOf(int difficulty, int picture);

// One of the plan's clicks made with the focus: the moves that bring it there ('U', 'D', 'L',
// 'R'), then Enter. The last move is pressed in the frame before `frame`, Enter too (a press
// before frame F is a click seen in frame F), the moves in the frames before it.
struct FocusClick {
    int frame = 0;
    std::vector<char> moves;
};

// Every click of one planned game, from its title through the results.
std::vector<FocusClick> FocusClicks(const PlannedGame& game);

enum class Hand { Keys, Pad };

// A runner line for a move or Enter ('E'): "F key Up" or "F pad dpup".
std::string FocusLine(int frame, Hand hand, char what);

// The key's name as xdotool and the runner spell it ("Up", "Return").
const char* FocusKeyName(char what);

// The plan's whole games as a runner script for keys alone or the pad alone.
std::string WithoutMouse(const GamePlan& plan, Hand hand);
