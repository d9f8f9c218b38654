// A game in progress as it is kept between runs: the record, its text form, and the board it leads to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board_model.h"
#include "game/texts.h"

// Larger kept files are refused unread; a game would need tens of thousands of moves to reach it.
constexpr std::size_t kKeptGameLimit = 64 * 1024;

// Everything needed to bring a game back exactly: the board is rebuilt from the shuffle and the
// moves, so it can only ever be a board the game itself reached.
struct KeptGame {
    std::int32_t difficulty = 0;       // 0 ... 3
    std::int32_t picture = 0;          // res/img/solve/<picture>.png, 0 ... 5; -1 for an own picture
    std::string ownPicture;            // the player's own picture by its content name; "" for the six
    std::vector<std::int32_t> shuffle; // hexagon indices (row * hexCols + col), each turned once clockwise
    // One letter per move in order: 'a' + hexagon index for a left turn (direction 0), 'A' + index
    // for a right turn (direction 1), '-' for an undo of the move before.
    std::string moves;
    std::int32_t count = 0;            // the move counter: moves less undos (at least that once folded)
    std::int32_t clock = 0;            // playFrame
    // The moves were shortened to fit the limit (FitKeptGame): the same board and undo, fewer
    // letters than the counter counts. Written as version 2 of the text form.
    bool folded = false;
};

// The board a kept game leads to, and what the undo button can take back.
struct KeptBoard {
    BoardModel board;
    std::int32_t lastRow = -1;  // -1: nothing to undo
    std::int32_t lastCol = -1;
    std::int32_t lastDir = 0;
};

// What a game brought back starts from: the board it reached, its move counter and its clock.
struct ResumedGame {
    KeptBoard board;
    std::int32_t count = 0;
    std::int32_t clock = 0;  // playFrame
};

// The letter of one move or undo.
char KeptMoveLetter(std::int32_t hexIndex, int dir, bool isUndo);

// The text form (docs/kept-game.md).
std::string FormatKeptGame(const KeptGame& game);

// What the game writes it must be able to read back: when the text form is over kKeptGameLimit,
// the moves are shortened to an equal sequence (undos become turns back, turns of one hexagon in a
// row are added up, whole turns and turns taken back drop out; the last move or undo stays as it
// was, so the undo button does too) and the game is marked folded. False when even that is over
// the limit; the game is then left as it was.
bool FitKeptGame(KeptGame* game);

// Reads and checks the text form: every field present and in range, the shuffle one the game
// could have made, every move on a present hexagon, every undo taking back a move, no board on the
// way already solved, the count and the undo line agreeing with the moves. `pictureThere` says
// whether a picture file exists, `ownPictureThere` (when given) whether an own picture does. On
// failure returns false with the reason in *why.
bool ParseKeptGame(std::string_view text, bool (*pictureThere)(std::int32_t picture), KeptGame* game,
                   KeptBoard* board, std::string* why, bool (*ownPictureThere)(std::string_view name) = nullptr);

// Replays a kept game's shuffle and moves on a new board; false (with *why) where it cannot be
// the game's own: a move on no hexagon, an undo with nothing to undo, or a board solved on the way.
bool ReplayKeptGame(const KeptGame& game, KeptBoard* board, std::string* why);

// The player's settings, kept beside the game.
struct KeptSettings {
    bool muted = false;
    bool fullscreen = false;
    // The language the player chose on the title; none: the system's.
    std::optional<Language> language;
};

std::string FormatKeptSettings(const KeptSettings& settings);
bool ParseKeptSettings(std::string_view text, KeptSettings* settings, std::string* why);
