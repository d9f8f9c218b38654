// The kept game's text form: writing it, and reading it back with every check that keeps a hand-edited or damaged file harmless.
#include "game/kept_game.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::string_view kGameHeader = "quorenta-kept-game";
constexpr std::string_view kSettingsHeader = "quorenta-settings";
constexpr std::int32_t kVersion = 1;
constexpr std::int32_t kFoldedVersion = 2;  // a game whose moves were shortened

// Splits at "\n"; the text must end in one, so a cut-off last line is never taken as whole.
bool Lines(std::string_view text, std::vector<std::string_view>* lines, std::string* why)
{
    if (text.empty()) {
        *why = "empty";
        return false;
    }
    if (text.back() != '\n') {
        *why = "truncated";
        return false;
    }
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// A decimal number of at most ten digits, no sign, within [low, high].
bool Number(std::string_view word, std::int64_t low, std::int64_t high, std::int32_t* out)
{
    if (word.empty() || word.size() > 10) return false;
    std::int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= line.size();) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// "key value": the value of line `index` when it starts with `key`.
bool Field(const std::vector<std::string_view>& lines, std::size_t index, std::string_view key,
           std::vector<std::string_view>* values, std::string* why)
{
    if (index >= lines.size()) {
        *why = "truncated before " + std::string(key);
        return false;
    }
    std::vector<std::string_view> words = Words(lines[index]);
    if (words.empty() || words[0] != key) {
        *why = "line " + std::to_string(index + 1) + " is not " + std::string(key);
        return false;
    }
    words.erase(words.begin());
    *values = std::move(words);
    return true;
}

bool NumberField(const std::vector<std::string_view>& lines, std::size_t index, std::string_view key,
                 std::int64_t low, std::int64_t high, std::int32_t* out, std::string* why)
{
    std::vector<std::string_view> values;
    if (!Field(lines, index, key, &values, why)) return false;
    if (values.size() != 1 || !Number(values[0], low, high, out)) {
        *why = std::string(key) + " out of range";
        return false;
    }
    return true;
}

// The header line: "<header> <version>", the version kVersion or up to `newest`.
bool Header(const std::vector<std::string_view>& lines, std::string_view header, std::string* why,
            std::int32_t newest = kVersion, std::int32_t* read = nullptr)
{
    const std::vector<std::string_view> words = Words(lines[0]);
    std::int32_t version = 0;
    if (words.size() != 2 || words[0] != header || !Number(words[1], 0, std::numeric_limits<std::int32_t>::max(), &version)) {
        *why = "not a " + std::string(header) + " file";
        return false;
    }
    if (version < kVersion || version > newest) {
        *why = "version " + std::string(words[1]) + ", not " + std::to_string(kVersion) +
               (newest > kVersion ? " to " + std::to_string(newest) : "");
        return false;
    }
    if (read) *read = version;
    return true;
}

bool Ending(const std::vector<std::string_view>& lines, std::size_t index, std::string* why)
{
    if (index >= lines.size() || lines[index] != "end") {
        *why = "truncated: no end line";
        return false;
    }
    if (index + 1 != lines.size()) {
        *why = "more after the end line";
        return false;
    }
    return true;
}

}  // namespace

char KeptMoveLetter(std::int32_t hexIndex, int dir, bool isUndo)
{
    if (isUndo) return '-';
    return static_cast<char>((dir == 1 ? 'A' : 'a') + hexIndex);
}

std::string FormatKeptGame(const KeptGame& game)
{
    std::string text = std::string(kGameHeader) + " " + std::to_string(game.folded ? kFoldedVersion : kVersion) + "\n";
    text += "difficulty " + std::to_string(game.difficulty) + "\n";
    text += "picture " + std::to_string(game.picture) + "\n";
    text += "shuffle";
    for (std::int32_t k : game.shuffle) text.append(" ").append(std::to_string(k));
    text += "\nmoves " + std::to_string(game.moves.size()) + " " + game.moves + "\n";
    text += "count " + std::to_string(game.count) + "\n";
    text += "clock " + std::to_string(game.clock) + "\n";
    const bool undo = !game.moves.empty() && game.moves.back() != '-';
    text += std::string("undo ") + (undo ? "1" : "0") + "\n";
    text += "end\n";
    return text;
}

bool FitKeptGame(KeptGame* game)
{
    if (FormatKeptGame(*game).size() <= kKeptGameLimit) return true;
    const std::string& moves = game->moves;
    // The last move, or the last move and its undo, stay as they are: the undo button with them.
    const std::size_t tail = moves.size() >= 2 && moves.back() == '-' ? 2 : 1;
    if (moves.size() <= tail) return false;
    // Every other move as a turn of a hexagon by thirds of a whole turn clockwise (1 or 2), those
    // in a row on one hexagon added up. A prefix of the result is always a board the game was on
    // at some moment, so none of them is solved either.
    struct Turn {
        char hexagon;  // the index as a letter offset
        int thirds;
    };
    std::vector<Turn> stack;
    char previous = 0;
    auto add = [&stack](char hexagon, int thirds) {
        if (!stack.empty() && stack.back().hexagon == hexagon) {
            stack.back().thirds = (stack.back().thirds + thirds) % 3;
            if (stack.back().thirds == 0) stack.pop_back();
        } else {
            stack.push_back({hexagon, thirds});
        }
    };
    for (std::size_t i = 0; i + tail < moves.size(); ++i) {
        const char letter = moves[i];
        if (letter == '-') {
            // The undo turns the move before back.
            const bool right = previous >= 'A' && previous <= 'Z';
            add(static_cast<char>(previous - (right ? 'A' : 'a')), right ? 2 : 1);
        } else {
            const bool right = letter >= 'A' && letter <= 'Z';
            add(static_cast<char>(letter - (right ? 'A' : 'a')), right ? 1 : 2);
            previous = letter;
        }
    }
    std::string shorter;
    for (const Turn& turn : stack) shorter += static_cast<char>((turn.thirds == 1 ? 'A' : 'a') + turn.hexagon);
    shorter.append(moves, moves.size() - tail, tail);
    KeptGame folded = *game;
    folded.moves = std::move(shorter);
    folded.folded = true;
    if (FormatKeptGame(folded).size() > kKeptGameLimit) return false;
    *game = std::move(folded);
    return true;
}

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
    std::vector<bool> used(static_cast<std::size_t>(hexagons), false);
    for (std::int32_t k : game.shuffle) {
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
            if (kept.lastRow < 0) {
                *why = "an undo with nothing to undo";
                return false;
            }
            board.RotateHexagon(kept.lastRow, kept.lastCol, kept.lastDir == 0 ? 1 : 0);
            kept.lastRow = -1;
            kept.lastCol = -1;
            --count;
        } else {
            const bool right = letter >= 'A' && letter <= 'Z';
            const std::int32_t k = right ? letter - 'A' : letter - 'a';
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

bool ParseKeptGame(std::string_view text, bool (*pictureThere)(std::int32_t picture), KeptGame* out,
                   KeptBoard* board, std::string* why)
{
    if (text.size() > kKeptGameLimit) {
        *why = "larger than 64 KiB";
        return false;
    }
    std::vector<std::string_view> lines;
    std::int32_t version = 0;
    if (!Lines(text, &lines, why) || !Header(lines, kGameHeader, why, kFoldedVersion, &version)) return false;

    KeptGame game;
    game.folded = version == kFoldedVersion;
    constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();
    if (!NumberField(lines, 1, "difficulty", 0, 3, &game.difficulty, why)) return false;
    if (!NumberField(lines, 2, "picture", 0, 5, &game.picture, why)) return false;
    if (pictureThere && !pictureThere(game.picture)) {
        *why = "picture " + std::to_string(game.picture) + " is not there";
        return false;
    }
    std::vector<std::string_view> values;
    if (!Field(lines, 3, "shuffle", &values, why)) return false;
    for (std::string_view word : values) {
        std::int32_t k = 0;
        if (!Number(word, 0, 99, &k)) {
            *why = "shuffle out of range";
            return false;
        }
        game.shuffle.push_back(k);
    }
    if (!Field(lines, 4, "moves", &values, why)) return false;
    std::int32_t length = 0;
    if (values.size() != 2 || !Number(values[0], 1, kMaxInt, &length) ||
        static_cast<std::size_t>(length) != values[1].size()) {
        *why = "moves disagree with their length";
        return false;
    }
    game.moves = std::string(values[1]);
    if (!NumberField(lines, 5, "count", 0, kMaxInt, &game.count, why)) return false;
    if (!NumberField(lines, 6, "clock", 0, kMaxInt, &game.clock, why)) return false;
    std::int32_t undo = 0;
    if (!NumberField(lines, 7, "undo", 0, 1, &undo, why)) return false;
    if (!Ending(lines, 8, why)) return false;

    KeptBoard replayed;
    if (!ReplayKeptGame(game, &replayed, why)) return false;
    if ((replayed.lastRow >= 0) != (undo == 1)) {
        *why = "undo disagrees with the moves";
        return false;
    }
    *out = std::move(game);
    if (board) *board = std::move(replayed);
    return true;
}

std::string FormatKeptSettings(const KeptSettings& settings)
{
    return std::string(kSettingsHeader) + " " + std::to_string(kVersion) + "\nmuted " + (settings.muted ? "1" : "0") +
           "\nfullscreen " + (settings.fullscreen ? "1" : "0") + "\nend\n";
}

bool ParseKeptSettings(std::string_view text, KeptSettings* out, std::string* why)
{
    if (text.size() > kKeptGameLimit) {
        *why = "larger than 64 KiB";
        return false;
    }
    std::vector<std::string_view> lines;
    if (!Lines(text, &lines, why) || !Header(lines, kSettingsHeader, why)) return false;
    std::int32_t muted = 0;
    std::int32_t fullscreen = 0;
    if (!NumberField(lines, 1, "muted", 0, 1, &muted, why)) return false;
    if (!NumberField(lines, 2, "fullscreen", 0, 1, &fullscreen, why)) return false;
    if (!Ending(lines, 3, why)) return false;
    out->muted = muted == 1;
    out->fullscreen = fullscreen == 1;
    return true;
}
