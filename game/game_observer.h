// What a game scene tells the part of the program that keeps it between runs: its shuffle, its
// moves, its end and its going. The game calls no one above it; whoever keeps games registers here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/records.h"

class sGameMain;

class GameObserver {
public:
    // A new game's shuffle: the hexagons turned (row * hexCols + col), in order.
    virtual void Shuffled(const sGameMain& game, const std::vector<std::int32_t>& turned) = 0;
    // A brought-back game's kept board is in place, at the stage a new game shuffles.
    virtual void Resumed(const sGameMain& game) = 0;
    // A move or undo just started (the count already changed).
    virtual void Moved(const sGameMain& game, std::int32_t row, std::int32_t col, bool isUndo, int dir) = 0;
    // Solved, or ended by the player's own はい: not to be offered again.
    virtual void Ended(const sGameMain& game) = 0;
    // Solved: the count and the clock are final. What the solve did to the puzzle's record, where
    // records are kept.
    virtual std::optional<SolveOutcome> Solved(const sGameMain& game) = 0;
    // The scene is going.
    virtual void Gone(const sGameMain& game) = 0;

protected:
    ~GameObserver() = default;
};

// The observer of every game from now on; nullptr: no one.
void ObserveGames(GameObserver* observer);
GameObserver* GamesObserver();
