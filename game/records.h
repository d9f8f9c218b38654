// The player's records: for each puzzle (a difficulty and a picture) the fewest moves, the
// shortest time, how many times it was solved and the date of the first solve; their text form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PuzzleRecord {
    std::int32_t difficulty = 0;
    std::string picture;         // the picture's record name (RecordName)
    std::int32_t bestMoves = 0;  // the fewest moves and the shortest time may come from different games
    std::int32_t bestClock = 0;  // frames of play (60 a second)
    std::int32_t solves = 0;
    std::string firstSolved;     // YYYY-MM-DD
};

// What one solve did to its puzzle's record.
struct SolveOutcome {
    bool first = false;     // the puzzle had never been solved
    bool newMoves = false;  // fewer moves than the best before
    bool newTime = false;   // a shorter time than the best before
    std::int32_t bestMoves = 0;  // the bests with this solve counted
    std::int32_t bestClock = 0;
};

class Records {
public:
    const PuzzleRecord* Find(std::int32_t difficulty, std::string_view picture) const;
    // Counts a solve of `moves` moves in `clock` frames on `date` (YYYY-MM-DD).
    SolveOutcome Solve(std::int32_t difficulty, std::string_view picture, std::int32_t moves, std::int32_t clock,
                       std::string_view date);
    // How many of the game's own pictures are solved at a difficulty.
    std::int32_t SolvedPictures(std::int32_t difficulty) const;
    const std::vector<PuzzleRecord>& All() const { return records; }
    bool Empty() const { return records.empty(); }

private:
    friend bool ParseRecords(std::string_view text, Records* out, std::string* why);
    std::vector<PuzzleRecord> records;
};

// A time of play as the results show it, minutes:seconds.hundredths ("1:02.08").
std::string ClockText(std::int32_t frames);

// The name a picture is recorded under: the game's pictures by their number ("0" … "5"), the
// player's own by their content name; "" for a picture that has none.
std::string RecordName(std::string_view picturePath);

// The text form (docs/kept-game.md).
std::string FormatRecords(const Records& records);
// Reads and checks it; on failure false with the reason in *why, and *out untouched.
bool ParseRecords(std::string_view text, Records* out, std::string* why);

// The records the screens show, set by whoever keeps them; nullptr where none are kept (no store),
// and the screens then show none.
const Records* ShownRecords();
void ShowRecords(const Records* records);
