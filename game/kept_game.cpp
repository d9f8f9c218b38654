// The kept game's text form: writing it, and reading it back with every check that keeps a hand-edited or damaged file harmless.
#include "game/kept_game.h"

#include <algorithm>
#include <limits>

#include "game/own_pictures.h"
#include "game/text_form.h"

namespace {

using namespace text_form;

// The two headers differ, so a settings text is not taken for a game or the other way round.
constexpr std::string_view kGameHeader = "quorenta-kept-game";
constexpr std::string_view kSettingsHeader = "quorenta-settings";
// Shared by both forms: an unfolded game is written with it, and it is the oldest version the
// settings reader accepts.
constexpr std::int32_t kVersion = 1;
constexpr std::int32_t kFoldedVersion = 2;  // a game whose moves were shortened

}  // namespace

// Index 3 gives 'D' for direction 1 and 'd' for direction 0. An undo ignores both index and
// direction, because it always refers to the move before it. Only indices 0 to 25 give letters,
// and ReplayKeptGame refuses any other character.
char KeptMoveLetter(std::int32_t hexIndex, int dir, bool isUndo)
{
    if (isUndo) return '-';
    return static_cast<char>((dir == 1 ? 'A' : 'a') + hexIndex);
}

// The order of the lines is part of the form: ParseKeptGame looks each field up by its line index,
// from the header at 0 to "end" at 8. A new or moved line needs the same change there and a new
// version.
std::string FormatKeptGame(const KeptGame& game)
{
    std::string text = std::string(kGameHeader) + " " + std::to_string(game.folded ? kFoldedVersion : kVersion) + "\n";
    text += "difficulty " + std::to_string(game.difficulty) + "\n";
    text += "picture " + (game.ownPicture.empty() ? std::to_string(game.picture) : game.ownPicture) + "\n";
    text += "shuffle";
    for (std::int32_t k : game.shuffle) text.append(" ").append(std::to_string(k));
    // The length goes before the letters so that the reader can notice lost or added ones.
    text += "\nmoves " + std::to_string(game.moves.size()) + " " + game.moves + "\n";
    text += "count " + std::to_string(game.count) + "\n";
    text += "clock " + std::to_string(game.clock) + "\n";
    // Derived from the last letter, not stored: only a move that has not just been undone can be
    // taken back. The reader compares this line with what its replay finds.
    const bool undo = !game.moves.empty() && game.moves.back() != '-';
    text += std::string("undo ") + (undo ? "1" : "0") + "\n";
    text += "end\n";
    return text;
}

// Works on moves that ReplayKeptGame would accept, where every '-' directly follows the move it
// takes back. A game already within the limit is left alone and not marked folded.
bool FitKeptGame(KeptGame* game)
{
    if (FormatKeptGame(*game).size() <= kKeptGameLimit) return true;
    const std::string& moves = game->moves;
    // The last move, or the last move and its undo, stay as they are: the undo button with them.
    const std::size_t tail = moves.size() >= 2 && moves.back() == '-' ? 2 : 1;
    // Nothing stands before the protected tail, so there is nothing to shorten.
    if (moves.size() <= tail) return false;
    // Every other move as a turn of a hexagon by thirds of a whole turn clockwise (1 or 2), those
    // in a row on one hexagon added up. A prefix of the result is always a board the game was on
    // at some moment, so none of them is solved either.
    struct Turn {
        char hexagon;  // the index as a letter offset
        int thirds;
    };
    // Used as a stack so that a pair that cancels out uncovers the turn beneath, which can then
    // merge with the next one. "AbBA" becomes "a": b and B drop out, and the two A turns add up to
    // two thirds, which is one turn left.
    std::vector<Turn> stack;
    char previous = 0;
    auto add = [&stack](char hexagon, int thirds) {
        if (!stack.empty() && stack.back().hexagon == hexagon) {
            // Three thirds are a whole turn and leave the hexagon as it was, so the entry goes
            // away instead of staying with 0.
            stack.back().thirds = (stack.back().thirds + thirds) % 3;
            if (stack.back().thirds == 0) stack.pop_back();
        } else {
            stack.push_back({hexagon, thirds});
        }
    };
    // Stops before the tail, which is appended unchanged below.
    for (std::size_t i = 0; i + tail < moves.size(); ++i) {
        const char letter = moves[i];
        if (letter == '-') {
            // The undo turns the move before back.
            const bool right = previous >= 'A' && previous <= 'Z';
            // Taking back a right turn (1 third) is a left turn, the same as 2 thirds clockwise;
            // taking back a left turn adds 1.
            add(static_cast<char>(previous - (right ? 'A' : 'a')), right ? 2 : 1);
        } else {
            const bool right = letter >= 'A' && letter <= 'Z';
            add(static_cast<char>(letter - (right ? 'A' : 'a')), right ? 1 : 2);
            // Not updated by an undo, since a second undo cannot follow without a move in between.
            previous = letter;
        }
    }
    std::string shorter;
    // The reverse of the reading above: 1 third is written as a right turn's capital, 2 thirds as
    // a left turn's small letter.
    for (const Turn& turn : stack) shorter += static_cast<char>((turn.thirds == 1 ? 'A' : 'a') + turn.hexagon);
    // Never merged with the stack, even on the same hexagon, so the last letter still names the
    // move that the undo button takes back.
    shorter.append(moves, moves.size() - tail, tail);
    // A copy, so the caller's game stays whole if the result is still too long. The count is
    // carried over unchanged and may now exceed what the letters add up to.
    KeptGame folded = *game;
    folded.moves = std::move(shorter);
    folded.folded = true;
    if (FormatKeptGame(folded).size() > kKeptGameLimit) return false;
    *game = std::move(folded);
    return true;
}

// Builds the board in a local and hands it over only once every check has passed, so *out is
// untouched on failure. The order of checks matters: each rotation is made on the board left by
// the ones before.
bool ReplayKeptGame(const KeptGame& game, KeptBoard* out, std::string* why)
{
    KeptBoard kept;
    kept.board = BoardModel::ForDifficulty(game.difficulty);
    BoardModel& board = kept.board;
    const std::int32_t hexagons = board.hexCols * board.hexRows;

    // The shuffle as the game makes it: N / 2 + 1 distinct present hexagons, each turned once clockwise.
    if (static_cast<std::int32_t>(game.shuffle.size()) != hexagons / 2 + 1) {
        *why = "shuffle of the wrong length";
        return false;
    }
    // Marks the hexagons already turned, since the shuffle may name each one only once.
    std::vector<bool> used(static_cast<std::size_t>(hexagons), false);
    for (std::int32_t k : game.shuffle) {
        // The range is tested first, before k is used as an index. Then k splits into row and
        // column: with 4 columns, 6 is row 1, column 2. Any result but 1 from the rotation refuses
        // the shuffle.
        if (k < 0 || k >= hexagons || used[static_cast<std::size_t>(k)] ||
            board.RotateHexagon(k / board.hexCols, k % board.hexCols, 1) != 1) {
            *why = "shuffle turns a hexagon out of range";
            return false;
        }
        used[static_cast<std::size_t>(k)] = true;
    }
    if (board.IsSolved()) {
        *why = "shuffle leaves the board solved";
        return false;
    }

    if (game.moves.empty()) {
        *why = "no moves";
        return false;
    }
    std::int32_t count = 0;
    for (char letter : game.moves) {
        if (letter == '-') {
            // Also true right after an undo, so "A--" is refused just like a leading '-'.
            if (kept.lastRow < 0) {
                *why = "an undo with nothing to undo";
                return false;
            }
            // Turning the same hexagon the opposite way restores the board before the move.
            board.RotateHexagon(kept.lastRow, kept.lastCol, kept.lastDir == 0 ? 1 : 0);
            kept.lastRow = -1;
            kept.lastCol = -1;
            --count;
        } else {
            const bool right = letter >= 'A' && letter <= 'Z';
            const std::int32_t k = right ? letter - 'A' : letter - 'a';
            // The character must be a letter before its index counts; the rotation runs last, and
            // only for an index on this board.
            if (!(right || (letter >= 'a' && letter <= 'z')) || k >= hexagons ||
                board.RotateHexagon(k / board.hexCols, k % board.hexCols, right ? 1 : 0) != 1) {
                *why = "a move out of range";
                return false;
            }
            kept.lastRow = k / board.hexCols;
            kept.lastCol = k % board.hexCols;
            kept.lastDir = right ? 1 : 0;
            ++count;
        }
        // A solved board ends the game at once: nothing can follow it.
        if (board.IsSolved()) {
            *why = "the moves solve the board";
            return false;
        }
    }
    // Folded moves are fewer than the counter counts, never more.
    if (game.folded ? count > game.count : count != game.count) {
        *why = "count " + std::to_string(game.count) + " disagrees with the moves (" + std::to_string(count) + ")";
        return false;
    }
    *out = std::move(kept);
    return true;
}

// Fields are read in line order into a local game, then replayed as a whole; *out and *board
// change only after everything agrees. A null pictureThere or ownPictureThere skips that existence
// check, and a null board means the caller does not need it.
bool ParseKeptGame(std::string_view text, bool (*pictureThere)(std::int32_t picture), KeptGame* out,
                   KeptBoard* board, std::string* why, bool (*ownPictureThere)(std::string_view name))
{
    if (text.size() > kKeptGameLimit) {
        *why = "larger than 64 KiB";
        return false;
    }
    std::vector<std::string_view> lines;
    std::int32_t version = 0;
    if (!Lines(text, &lines, why) || !Header(lines, kGameHeader, why, kVersion, kFoldedVersion, &version)) return false;

    KeptGame game;
    game.folded = version == kFoldedVersion;
    constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();
    if (!NumberField(lines, 1, "difficulty", 0, 3, &game.difficulty, why)) return false;
    std::vector<std::string_view> values;
    if (!Field(lines, 2, "picture", &values, why)) return false;
    // An own picture's name is tried first; anything else must be a number from 0 to 5.
    if (values.size() == 1 && IsOwnPictureName(values[0])) {
        game.picture = -1;
        game.ownPicture = std::string(values[0]);
        if (ownPictureThere && !ownPictureThere(game.ownPicture)) {
            *why = "picture " + game.ownPicture + " is not there";
            return false;
        }
    } else {
        if (!NumberField(lines, 2, "picture", 0, 5, &game.picture, why)) return false;
        if (pictureThere && !pictureThere(game.picture)) {
            *why = "picture " + std::to_string(game.picture) + " is not there";
            return false;
        }
    }
    if (!Field(lines, 3, "shuffle", &values, why)) return false;
    for (std::string_view word : values) {
        std::int32_t k = 0;
        // Only a coarse bound, as the number of hexagons depends on the difficulty; the replay
        // checks the exact range and duplicates.
        if (!Number(word, 0, 99, &k)) {
            *why = "shuffle out of range";
            return false;
        }
        game.shuffle.push_back(k);
    }
    if (!Field(lines, 4, "moves", &values, why)) return false;
    std::int32_t length = 0;
    // "moves 3 AB" fails here: the stated length is 3 but two letters follow. A length of 0 is
    // refused too.
    if (values.size() != 2 || !Number(values[0], 1, kMaxInt, &length) ||
        static_cast<std::size_t>(length) != values[1].size()) {
        *why = "moves disagree with their length";
        return false;
    }
    game.moves = std::string(values[1]);
    // 0 is valid: a move and its undo, "A-", cancel out.
    if (!NumberField(lines, 5, "count", 0, kMaxInt, &game.count, why)) return false;
    if (!NumberField(lines, 6, "clock", 0, kMaxInt, &game.clock, why)) return false;
    std::int32_t undo = 0;
    if (!NumberField(lines, 7, "undo", 0, 1, &undo, why)) return false;
    if (!Ending(lines, 8, why)) return false;

    KeptBoard replayed;
    if (!ReplayKeptGame(game, &replayed, why)) return false;
    // After "A" a move can be taken back and the line must say 1; after "A-" it must say 0.
    if ((replayed.lastRow >= 0) != (undo == 1)) {
        *why = "undo disagrees with the moves";
        return false;
    }
    *out = std::move(game);
    if (board) *board = std::move(replayed);
    return true;
}

// Version 2 added the language; a version 1 file still reads, as one with no choice made.
constexpr std::int32_t kSettingsVersion = 2;

// Always writes the newest version with all three fields; no choice of language is written as
// "system", so the line is never left out.
std::string FormatKeptSettings(const KeptSettings& settings)
{
    const char* language = !settings.language                          ? "system"
                           : *settings.language == Language::kEnglish ? "en"
                                                                        : "ja";
    return std::string(kSettingsHeader) + " " + std::to_string(kSettingsVersion) + "\nmuted " +
           (settings.muted ? "1" : "0") + "\nfullscreen " + (settings.fullscreen ? "1" : "0") + "\nlanguage " +
           language + "\nend\n";
}

// All values are collected in locals first, so a refused text leaves *out as it was.
bool ParseKeptSettings(std::string_view text, KeptSettings* out, std::string* why)
{
    if (text.size() > kKeptGameLimit) {
        *why = "larger than 64 KiB";
        return false;
    }
    std::vector<std::string_view> lines;
    std::int32_t version = 0;
    if (!Lines(text, &lines, why) || !Header(lines, kSettingsHeader, why, kVersion, kSettingsVersion, &version)) {
        return false;
    }
    std::int32_t muted = 0;
    std::int32_t fullscreen = 0;
    if (!NumberField(lines, 1, "muted", 0, 1, &muted, why)) return false;
    if (!NumberField(lines, 2, "fullscreen", 0, 1, &fullscreen, why)) return false;
    std::optional<Language> language;
    // Line index of the closing "end": 3 without a language line, 4 with one.
    std::size_t end = 3;
    if (version >= 2) {
        std::vector<std::string_view> values;
        if (!Field(lines, 3, "language", &values, why)) return false;
        if (values.size() != 1 || (values[0] != "system" && values[0] != "ja" && values[0] != "en")) {
            *why = "language is none of system, ja, en";
            return false;
        }
        // "system" leaves the optional empty, the counterpart of what FormatKeptSettings writes.
        if (values[0] != "system") language = values[0] == "en" ? Language::kEnglish : Language::kJapanese;
        end = 4;
    }
    if (!Ending(lines, end, why)) return false;
    out->muted = muted == 1;
    out->fullscreen = fullscreen == 1;
    out->language = language;
    return true;
}
