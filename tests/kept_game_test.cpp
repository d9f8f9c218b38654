// The kept game's text form: round trips, every kind of bad file refused with its reason, and a fuzz of mutated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include "game/board_model.h"
#include "game/kept_game.h"

namespace {

// Checks that a kept game and the kept settings survive being written as text and read back, and
// that damaged text is refused with a reason. Most tests build a game by hand or with LongGame,
// turn it into text with FormatKeptGame, change one piece with Replace, and hand it to
// ParseKeptGame, which fills a game, a board and a reason. The picture predicates stand in for the
// set of pictures present. Boards are compared by their piece arrays, against turns made by hand
// or a replay of the same moves. The fuzz at the end starts from valid texts and puts every
// accepted result through ExpectSound.
bool AllPictures(std::int32_t) { return true; }
// Picture 3 is a number in range but absent here, which lets the refusal table tell "not there"
// apart from "out of range".
bool NoPicture3(std::int32_t picture) { return picture != 3; }

// A game on "Hard" (3 x 3 with (1, 2) absent): shuffled, a few moves and an undo.
KeptGame SampleGame()
{
    KeptGame game;
    game.difficulty = 2;
    game.picture = 4;
    // Each number is row * 3 + column of a hexagon turned once with direction 1, so 3 is (1, 0)
    // and 8 is (2, 2). The absent (1, 2) would be 5.
    game.shuffle = {3, 0, 8, 6, 1};
    // A letter is a hexagon and its case the direction: a is hexagon 0 with direction 0, C is
    // hexagon 2 with direction 1. The '-' takes back the turn just before it.
    game.moves = "aCc-bB";
    // Five turns less the one undone gives 4; the parser refuses a count that disagrees with the
    // moves.
    game.count = 4;
    game.clock = 1834;
    return game;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is changed. A missing `from` fails the test, since otherwise a
    // refusal case would quietly run on unchanged text.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// An own picture is named by its content; anything else on the line is no picture at all.
TEST(KeptGame, AnOwnPictureIsNamedByItsContentAndMustBeThere)
{
    KeptGame game = SampleGame();
    game.picture = -1;
    game.ownPicture = "0123456789abcdef0123456789abcdef";
    const std::string text = FormatKeptGame(game);
    EXPECT_EQ(text, Replace(FormatKeptGame(SampleGame()), "picture 4", "picture 0123456789abcdef0123456789abcdef"));
    KeptGame read;
    KeptBoard board;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(text, &AllPictures, &read, &board, &why)) << why;
    EXPECT_EQ(read.picture, -1);
    EXPECT_EQ(read.ownPicture, game.ownPicture);
    // The same text that was accepted above is refused once the extra predicate says the picture
    // is absent, so the reason can only come from that check.
    EXPECT_FALSE(ParseKeptGame(text, &AllPictures, &read, &board, &why, [](std::string_view) { return false; }));
    EXPECT_NE(why.find("not there"), std::string::npos) << why;
    // In turn: upper-case digits, one digit short of 32, a number past the built-in pictures, the
    // -1 that marks an own picture in memory, and two values on one line.
    for (const char* bad : {"0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde", "6", "-1", "4 4"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseKeptGame(Replace(text, "picture " + game.ownPicture, std::string("picture ") + bad),
                                   &AllPictures, &read, &board, &why));
    }
}

TEST(KeptGame, RoundTripRebuildsTheBoardFromTheShuffleAndMoves)
{
    const KeptGame game = SampleGame();
    const std::string text = FormatKeptGame(game);
    EXPECT_EQ(text,
              "quorenta-kept-game 1\ndifficulty 2\npicture 4\nshuffle 3 0 8 6 1\nmoves 6 aCc-bB\ncount 4\n"
              "clock 1834\nundo 1\nend\n");
    KeptGame read;
    KeptBoard board;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(text, &AllPictures, &read, &board, &why)) << why;
    EXPECT_EQ(read.shuffle, game.shuffle);
    EXPECT_EQ(read.moves, game.moves);
    EXPECT_EQ(read.count, 4);
    EXPECT_EQ(read.clock, 1834);

    // The same board by hand: the shuffle, then the moves; the undo takes back c (0, 2) anticlockwise.
    BoardModel expected = BoardModel::ForDifficulty(2);
    // k / 3 and k % 3 turn the kept number back into row and column on this three-column board,
    // and every shuffle turn goes in direction 1.
    for (int k : game.shuffle) expected.RotateHexagon(k / 3, k % 3, 1);
    expected.RotateHexagon(0, 0, 0);
    expected.RotateHexagon(0, 2, 1);
    expected.RotateHexagon(0, 2, 0);
    expected.RotateHexagon(0, 2, 1);
    expected.RotateHexagon(0, 1, 0);
    expected.RotateHexagon(0, 1, 1);
    EXPECT_EQ(board.board.pieceAt, expected.pieceAt);
    // The last move standing is B, hexagon 1 with direction 1, hence row 0, column 1; this is the
    // turn the text's "undo 1" refers to.
    EXPECT_EQ(board.lastRow, 0);
    EXPECT_EQ(board.lastCol, 1);
    EXPECT_EQ(board.lastDir, 1);
}

TEST(KeptGame, AnUndoLastLeavesNothingToUndo)
{
    KeptGame game = SampleGame();
    // Two turns and an undo leave a count of 1. C is gone and only one step back is kept, so a
    // cannot be undone and the last move reads as -1, -1.
    game.moves = "aC-";
    game.count = 1;
    const std::string text = FormatKeptGame(game);
    EXPECT_NE(text.find("\nundo 0\n"), std::string::npos);
    KeptGame read;
    KeptBoard board;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(text, &AllPictures, &read, &board, &why)) << why;
    EXPECT_EQ(board.lastRow, -1);
    EXPECT_EQ(board.lastCol, -1);
}

TEST(KeptGame, BadFilesAreRefusedWithTheirReason)
{
    const std::string good = FormatKeptGame(SampleGame());
    // Rows pair a text with part of the expected reason. Hexagon 5 is the absent one, so shuffle 5
    // and move f are refused, as is J, which is hexagon 9 on a board numbered 0 to 8. The shuffle
    // ending 6 6 fails because it repeats a hexagon. Replace touches only the first newline, so
    // the last row spoils just the header line.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {good.substr(0, good.size() - 1), "truncated"},
        {good.substr(0, good.find("count")), "truncated"},
        {"\x89PNG\r\n\x1a\n garbage\n", "not a"},
        {Replace(good, "kept-game 1", "kept-game 3"), "version 3"},
        {std::string(kKeptGameLimit + 1, 'a'), "larger than 64 KiB"},
        {Replace(good, "picture 4", "picture 3"), "picture 3 is not there"},
        {Replace(good, "picture 4", "picture 6"), "picture out of range"},
        {Replace(good, "difficulty 2", "difficulty 4"), "difficulty out of range"},
        {Replace(good, "difficulty 2", "difficulty -1"), "difficulty out of range"},
        {Replace(good, "shuffle 3 0 8 6 1", "shuffle 3 0 8 6 5"), "shuffle turns a hexagon out of range"},
        {Replace(good, "shuffle 3 0 8 6 1", "shuffle 3 0 8 6 6"), "shuffle turns a hexagon out of range"},
        {Replace(good, "shuffle 3 0 8 6 1", "shuffle 3 0 8 6"), "shuffle of the wrong length"},
        {Replace(good, "moves 6 aCc-bB", "moves 6 aCc-bf"), "a move out of range"},
        {Replace(good, "moves 6 aCc-bB", "moves 6 aCc-bJ"), "a move out of range"},
        {Replace(good, "moves 6 aCc-bB", "moves 6 aCc-b!"), "a move out of range"},
        {Replace(good, "moves 6 aCc-bB", "moves 6 aC--bB"), "an undo with nothing to undo"},
        {Replace(good, "moves 6 aCc-bB", "moves 5 aCc-bB"), "moves disagree with their length"},
        {Replace(good, "moves 6 aCc-bB", "moves 0 "), "moves disagree with their length"},
        {Replace(good, "count 4", "count 5"), "count 5 disagrees"},
        // Folded moves count no more than the counter.
        {Replace(Replace(good, "kept-game 1", "kept-game 2"), "count 4", "count 3"), "count 3 disagrees"},
        {Replace(good, "undo 1", "undo 0"), "undo disagrees"},
        {Replace(good, "clock 1834", "clock 99999999999"), "clock out of range"},
        {good + "extra\n", "more after the end line"},
        {Replace(good, "\n", "\r\n"), "not a"},
    };
    for (const auto& c : cases) {
        KeptGame read;
        KeptBoard board;
        std::string why;
        EXPECT_FALSE(ParseKeptGame(c.text, &NoPicture3, &read, &board, &why)) << c.reason;
        // Matching the reason matters as much as the refusal: a text turned down by an earlier
        // check than the one meant would otherwise pass unnoticed.
        EXPECT_NE(why.find(c.reason), std::string::npos) << "wanted '" << c.reason << "', got '" << why << "'";
    }
}

TEST(KeptGame, MovesThatSolveTheBoardAreRefused)
{
    // Undoing the shuffle's turns, last first, solves the board: no kept game can hold that.
    KeptGame game = SampleGame();
    game.moves.clear();
    // Direction 0 reverses the shuffle's direction 1, and the order must be reversed too because
    // neighbouring hexagons share cells: 1, 6, 8, 0, 3.
    for (auto k = game.shuffle.rbegin(); k != game.shuffle.rend(); ++k) game.moves += KeptMoveLetter(*k, 0, false);
    game.count = static_cast<std::int32_t>(game.moves.size());
    KeptGame read;
    KeptBoard board;
    std::string why;
    EXPECT_FALSE(ParseKeptGame(FormatKeptGame(game), &AllPictures, &read, &board, &why));
    EXPECT_EQ(why, "the moves solve the board");
    // One turn short of solved is accepted, which shows that the refusal above came from the
    // solved board and not from the letters or the count.
    game.moves.pop_back();
    game.count -= 1;
    EXPECT_TRUE(ParseKeptGame(FormatKeptGame(game), &AllPictures, &read, &board, &why)) << why;
}

// Turns on "Normal" that never solve the board, with undos among them, the text `length` bytes long.
KeptGame LongGame(std::uint32_t seed, std::size_t length)
{
    KeptGame game;
    game.difficulty = 1;
    game.picture = 2;
    BoardModel board = BoardModel::ForDifficulty(1);
    std::mt19937 random(seed);
    // The callback must return a value from 0 to max inclusive, hence the modulo by max + 1.
    // Shuffle also turns `board` itself, so the loop below continues from the shuffled position.
    game.shuffle = board.Shuffle([&random](int max) { return static_cast<int>(random() % (max + 1)); });
    const std::int32_t hexagons = board.hexCols * board.hexRows;
    BoardModel before = board;
    bool undoable = false;
    // The text's length without formatting it at every letter: the moves and their count grow it.
    const std::size_t others = FormatKeptGame(game).size() - 1;
    const auto size = [&game, others] { return others + game.moves.size() + std::to_string(game.moves.size()).size(); };
    while (size() < length) {
        // Only one step back exists, so `undoable` is cleared after an undo and a second '-' can
        // never follow directly.
        if (undoable && random() % 5 == 0) {
            board = before;
            game.moves += '-';
            --game.count;
            undoable = false;
            continue;
        }
        const std::int32_t k = static_cast<std::int32_t>(random() % hexagons);
        const int dir = static_cast<int>(random() % 2);
        BoardModel next = board;
        // The turn is tried on a copy, so one that does not take effect or would solve the board
        // is dropped with nothing to restore.
        if (next.RotateHexagon(k / board.hexCols, k % board.hexCols, dir) != 1 || next.IsSolved()) continue;
        // Must come before `board` is overwritten, as an undo returns to exactly this position.
        before = board;
        board = next;
        game.moves += KeptMoveLetter(k, dir, false);
        ++game.count;
        undoable = true;
    }
    return game;
}

TEST(KeptGame, AGameOverTheLimitKeepsItsBoardUndoAndCountInShorterMoves)
{
    for (const bool undoLast : {false, true}) {
        // Forty bytes over the limit forces FitKeptGame to shorten the moves. The two seeds give a
        // different game for each ending.
        KeptGame game = LongGame(undoLast ? 11 : 12, kKeptGameLimit + 40);
        // Ending in a move, or in the undo of one, as the case wants.
        if (!undoLast && game.moves.back() == '-') {
            // Dropping the '-' brings the undone turn back, so the count rises by one; appending a
            // '-' in the other branch lowers it by one.
            game.moves.pop_back();
            game.count += 1;
        } else if (undoLast && game.moves.back() != '-') {
            game.moves += '-';
            game.count -= 1;
        }
        KeptBoard before;
        std::string why;
        // Replaying the full, unshortened moves gives the board and last move that the fitted text
        // must reproduce.
        ASSERT_TRUE(ReplayKeptGame(game, &before, &why)) << why;

        KeptGame fitted = game;
        ASSERT_TRUE(FitKeptGame(&fitted));
        const std::string text = FormatKeptGame(fitted);
        EXPECT_LE(text.size(), kKeptGameLimit);
        // Version 2 in the header marks folded moves; rfind with position 0 tests that the text
        // starts with it.
        EXPECT_EQ(text.rfind("quorenta-kept-game 2\n", 0), 0u);
        KeptGame read;
        KeptBoard after;
        ASSERT_TRUE(ParseKeptGame(text, &AllPictures, &read, &after, &why)) << why;
        EXPECT_TRUE(read.folded);
        // The count remains that of the full game, although fewer letters are left. A folded text
        // may therefore hold a count above what its moves add up to, but not below.
        EXPECT_EQ(read.count, game.count);
        EXPECT_EQ(after.board.pieceAt, before.board.pieceAt);
        EXPECT_EQ(after.lastRow, before.lastRow);
        EXPECT_EQ(after.lastCol, before.lastCol);
        EXPECT_EQ(after.lastDir, before.lastDir);
        // Written again as it is, it stays the same.
        KeptGame again = read;
        ASSERT_TRUE(FitKeptGame(&again));
        EXPECT_EQ(FormatKeptGame(again), text);
    }

    // At the limit exactly: written as it is, and read back.
    KeptGame atLimit = LongGame(13, kKeptGameLimit);
    // LongGame can overshoot by a few bytes, so letters come off the end. Removing a '-' raises
    // the count and removing a turn lowers it, which keeps the two in agreement.
    while (FormatKeptGame(atLimit).size() > kKeptGameLimit) {
        atLimit.count -= atLimit.moves.back() == '-' ? -1 : 1;
        atLimit.moves.pop_back();
    }
    // Each multiplication by ten adds exactly one digit, so the clock pads the text byte by byte
    // up to the limit without touching the moves. This suits only a gap of a few bytes.
    atLimit.clock = 1;
    while (FormatKeptGame(atLimit).size() < kKeptGameLimit) atLimit.clock *= 10;
    const std::string text = FormatKeptGame(atLimit);
    ASSERT_EQ(text.size(), kKeptGameLimit);
    KeptGame fitted = atLimit;
    ASSERT_TRUE(FitKeptGame(&fitted));
    EXPECT_EQ(FormatKeptGame(fitted), text);
    KeptGame read;
    KeptBoard board;
    std::string why;
    EXPECT_TRUE(ParseKeptGame(text, &AllPictures, &read, &board, &why)) << why;
}

TEST(KeptGame, MovesThatCannotBeShortenedEnoughAreLeftAsTheyWere)
{
    // Two hexagons in turn never cancel: the game is left alone and the caller keeps the last
    // text that fitted.
    KeptGame game;
    game.difficulty = 1;
    game.picture = 2;
    // With length 0 the move loop never runs, so this takes just a valid shuffle for the same
    // difficulty.
    game.shuffle = LongGame(14, 0).shuffle;
    // The letters alone number as many as the whole text may have bytes, so the lines around them
    // are enough to push it over.
    for (std::size_t i = 0; i < kKeptGameLimit; ++i) game.moves += i % 2 ? 'B' : 'a';
    game.count = static_cast<std::int32_t>(game.moves.size());
    const KeptGame before = game;
    EXPECT_FALSE(FitKeptGame(&game));
    EXPECT_EQ(game.moves, before.moves);
    EXPECT_FALSE(game.folded);
}

TEST(KeptGame, SettingsRoundTripAndRefuseBadFiles)
{
    for (const bool muted : {false, true}) {
        for (const bool fullscreen : {false, true}) {
            // No choice made is a state of its own and has to come back as an empty optional, not
            // as some default language.
            for (const std::optional<Language> language :
                 {std::optional<Language>(), std::optional(Language::kJapanese), std::optional(Language::kEnglish)}) {
                KeptSettings read;
                std::string why;
                ASSERT_TRUE(ParseKeptSettings(FormatKeptSettings({muted, fullscreen, language}), &read, &why)) << why;
                EXPECT_EQ(read.muted, muted);
                EXPECT_EQ(read.fullscreen, fullscreen);
                EXPECT_EQ(read.language, language);
            }
        }
    }
    // A file from before the language was kept still reads, as one with no choice made.
    KeptSettings old;
    std::string why;
    ASSERT_TRUE(ParseKeptSettings("quorenta-settings 1\nmuted 1\nfullscreen 0\nend\n", &old, &why)) << why;
    EXPECT_TRUE(old.muted);
    EXPECT_FALSE(old.language.has_value());

    const std::string good = FormatKeptSettings({true, false, Language::kEnglish});
    // The 20-byte cut leaves only the header line. Putting version 1 on a text that has a language
    // line is refused too, and so is a single extra newline after the end.
    for (const std::string& bad :
         {std::string(), good.substr(0, 20), Replace(good, "muted 1", "muted 2"), Replace(good, "settings 2", "settings 9"),
          Replace(good, "language en", "language fr"), Replace(good, "language en", "language"),
          Replace(good, "settings 2", "settings 1"), good + "\n"}) {
        KeptSettings read;
        std::string reason;
        EXPECT_FALSE(ParseKeptSettings(bad, &read, &reason)) << bad;
        EXPECT_FALSE(reason.empty());
    }
}

// Every accepted file must describe a board the game can reach: a permutation that moves only
// covered cells, rebuilt the same from its own formatted text.
void ExpectSound(const KeptGame& game, const KeptBoard& board)
{
    const BoardModel layout = BoardModel::ForDifficulty(game.difficulty);
    // Sizes are settled first because the loop below indexes pieceAt by the layout's cells. A
    // fatal assertion only leaves this helper, and the calling loop goes on.
    ASSERT_EQ(board.board.pieceAt.size(), layout.pieceAt.size());
    std::vector<std::int32_t> sorted = board.board.pieceAt;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> identity(sorted.size());
    std::iota(identity.begin(), identity.end(), 0);
    // Sorted, the pieces must read 0, 1, 2 and so on: a lost or doubled piece breaks the match.
    ASSERT_EQ(sorted, identity);
    for (std::int32_t i = 0; i < layout.CellCount(); ++i) {
        if (!layout.IsCellCovered(i / layout.triCols, i % layout.triCols)) {
            // No hexagon turns an uncovered cell, so its piece must still be the one with the
            // cell's own index.
            ASSERT_EQ(board.board.pieceAt[static_cast<std::size_t>(i)], i);
        }
    }
    ASSERT_FALSE(board.board.IsSolved());
    KeptGame again;
    KeptBoard rebuilt;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(FormatKeptGame(game), &AllPictures, &again, &rebuilt, &why)) << why;
    ASSERT_EQ(rebuilt.board.pieceAt, board.board.pieceAt);
}

TEST(KeptGame, FuzzedFilesNeverCrashAndNeverGiveAnUnreachableBoard)
{
    // A fixed seed makes each run produce the same mutations, so a failure can be repeated.
    std::mt19937 random(21);
    // Seeds: a valid game of every difficulty, long enough to be worth cutting up.
    std::vector<std::string> seeds;
    for (int d = 0; d < 4; ++d) {
        BoardModel board = BoardModel::ForDifficulty(d);
        KeptGame game;
        game.difficulty = d;
        game.picture = d;
        game.shuffle = board.Shuffle([&](int max) { return static_cast<int>(random() % (max + 1)); });
        const int hexagons = board.hexCols * board.hexRows;
        std::int32_t count = 0;
        bool undoable = false;
        while (game.moves.size() < 40) {
            char letter = 0;
            if (undoable && random() % 5 == 0) {
                letter = '-';
            } else {
                const int k = static_cast<int>(random() % hexagons);
                // An absent hexagon cannot be turned; `continue` draws again without adding a
                // letter, so the loop still ends with 40.
                if (!board.hexPresent[static_cast<std::size_t>(k / board.hexCols)][static_cast<std::size_t>(k % board.hexCols)]) continue;
                letter = KeptMoveLetter(k, static_cast<int>(random() % 2), false);
            }
            // Letters are tried on a copy, and the game takes the copy only when the replay
            // succeeds. `board` stays at the shuffle and serves only for its layout.
            KeptGame trial = game;
            trial.moves += letter;
            trial.count = count + (letter == '-' ? -1 : 1);
            KeptBoard ignored;
            std::string why;
            if (!ReplayKeptGame(trial, &ignored, &why)) continue;  // would solve it: not a game to keep
            game = trial;
            count = trial.count;
            undoable = letter != '-';
        }
        game.clock = static_cast<std::int32_t>(random() % 100000);
        seeds.push_back(FormatKeptGame(game));
    }

    const std::string alphabet = "0123456789 -\naAbBzZ\r\t\x80\xff:end";
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // A cut at position 0 can empty the text, and the modulo by its size would then divide by
        // zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 6) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            case 2: text.erase(at, 1 + random() % 8); break;
            case 3: text.resize(at); break;
            case 4: text[at] = static_cast<char>(random() & 0xFF); break;
            default: {  // a line duplicated or swapped in from another seed
                const std::string& other = seeds[random() % seeds.size()];
                const std::size_t from = random() % other.size();
                // Inserts up to 23 bytes, fewer near the end of the seed, so whole short lines as
                // well as fragments can land mid-line.
                text.insert(at, other.substr(from, random() % 24));
                break;
            }
            }
        }
        KeptGame game;
        KeptBoard board;
        std::string why;
        if (ParseKeptGame(text, &AllPictures, &game, &board, &why)) {
            ++accepted;
            ExpectSound(game, board);
        } else {
            // A refusal without a reason counts as a failure as well, whatever the mutation did.
            ASSERT_FALSE(why.empty()) << text;
        }
    }
    // Some mutations (a clock digit, a move swapped for another) leave a sound file.
    EXPECT_GT(accepted, 0);
}

}  // namespace
