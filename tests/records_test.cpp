// The player's records: what a solve does to its puzzle's record, and the text form read strictly.
#include <gtest/gtest.h>

#include <string>

#include "game/pictures.h"
#include "game/records.h"

namespace {

// Runs solves through Records and checks three things: what Solve reports, what Find and
// SolvedPictures then see, and what survives being written and read as text. A puzzle is a
// difficulty together with a record name, and repeated solves merge into one record. The text
// tests feed FormatRecords output back to ParseRecords, then give it damaged texts that must fail
// without touching the target.
TEST(Records, ASolveKeepsTheFewestMovesAndTheShortestTimeApart)
{
    Records records;
    const struct {
        std::int32_t moves, clock;
        bool first, newMoves, newTime;
        // The bests expected after this solve, carried over from the ones before, since one
        // Records serves the whole table. The second row brings 38 moves in 6000, so moves drop to
        // 38 while the clock stays at the 5000 of the first row.
        std::int32_t bestMoves, bestClock;
    } solves[] = {
        {41, 5000, true, false, false, 41, 5000},   // the first solve: its own bests, nothing beaten
        {38, 6000, false, true, false, 38, 5000},   // fewer moves, slower
        {45, 4000, false, false, true, 38, 4000},   // faster, more moves
        {30, 3000, false, true, true, 30, 3000},    // both
        {30, 3000, false, false, false, 30, 3000},  // an equal game beats nothing
    };
    int n = 0;
    for (const auto& s : solves) {
        // Later solves pass a later date, so the check on firstSolved below fails if a repeat
        // solve overwrites it.
        const SolveOutcome outcome = records.Solve(2, "4", s.moves, s.clock, n == 0 ? "2026-12-01" : "2026-12-17");
        ++n;
        EXPECT_EQ(outcome.first, s.first) << "solve " << n;
        EXPECT_EQ(outcome.newMoves, s.newMoves) << "solve " << n;
        EXPECT_EQ(outcome.newTime, s.newTime) << "solve " << n;
        EXPECT_EQ(outcome.bestMoves, s.bestMoves) << "solve " << n;
        EXPECT_EQ(outcome.bestClock, s.bestClock) << "solve " << n;
    }
    const PuzzleRecord* record = records.Find(2, "4");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->solves, 5);
    EXPECT_EQ(record->firstSolved, "2026-12-01");
    // Another difficulty or picture is another puzzle.
    EXPECT_EQ(records.Find(1, "4"), nullptr);
    // Same difficulty, other name; the check before it has the same name and another difficulty,
    // so both halves of the key are tested.
    EXPECT_EQ(records.Find(2, "5"), nullptr);
}

TEST(Records, SolvedPicturesCountsTheGamesOwnAtOneDifficulty)
{
    Records records;
    records.Solve(0, "0", 3, 100, "2026-12-17");
    // The repeat must not count twice: at difficulty 0 the names are "0", "0", "5" and "abc123",
    // which gives 2.
    records.Solve(0, "0", 3, 100, "2026-12-17");
    records.Solve(0, "5", 3, 100, "2026-12-17");
    records.Solve(1, "2", 3, 100, "2026-12-17");
    records.Solve(0, "abc123", 3, 100, "2026-12-17");  // not one of the game's own
    EXPECT_EQ(records.SolvedPictures(0), 2);
    EXPECT_EQ(records.SolvedPictures(1), 1);
    EXPECT_EQ(records.SolvedPictures(3), 0);
}

TEST(Records, RecordNamesAreThePictureNumbers)
{
    for (std::int32_t p = 0; p < kPictureCount; ++p) EXPECT_EQ(RecordName(kPictures[p].path), std::to_string(p));
    // A path of the same form that is not in the table gets an empty name, not the number in its
    // file name.
    EXPECT_EQ(RecordName("res/img/solve/6.png"), "");
    EXPECT_EQ(RecordName(""), "");
}

TEST(RecordsText, RoundTrip)
{
    // Difficulty 3 is solved before difficulty 0 and must come first in the text, so the lines are
    // not sorted by difficulty.
    Records records;
    records.Solve(3, "5", 120, 36000, "2026-12-16");
    records.Solve(0, "1", 7, 900, "2026-12-17");
    // Merges with the solve above: 7 moves from the first, clock 800 from the second, 2 solves,
    // and the first date.
    records.Solve(0, "1", 9, 800, "2026-12-18");
    const std::string text = FormatRecords(records);
    EXPECT_EQ(text, "quorenta-records 1\npuzzle 3 5 120 36000 1 2026-12-16\npuzzle 0 1 7 800 2 2026-12-17\nend\n");
    Records read;
    std::string why;
    ASSERT_TRUE(ParseRecords(text, &read, &why)) << why;
    EXPECT_EQ(FormatRecords(read), text);
    // The target still holds two puzzles here, so Empty() below shows that a good parse replaces
    // the contents and does not add to them.
    ASSERT_TRUE(ParseRecords("quorenta-records 1\nend\n", &read, &why)) << why;
    EXPECT_TRUE(read.Empty());
}

TEST(RecordsText, BadFilesAreRefusedWithAReasonAndLeaveTheRecordsAsTheyWere)
{
    const std::string line = "puzzle 1 2 30 4000 3 2026-12-17\n";
    // Each reason is a part of the message, so the wording around it may change. The number
    // 99999999999 is refused because it does not fit 32 bits, and 70000 characters exceed the
    // 65536 of 64 KiB. The doubled line is valid alone and fails only as a repeat.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"quorenta-records 1\n" + line, "truncated"},
        {"quorenta-records 1\npuzzle 1 2 30", "truncated"},
        {"quorenta-records 2\nend\n", "version 2"},
        {"quorenta-kept-game 1\nend\n", "not a quorenta-records file"},
        {"quorenta-records 1\npuzzle 4 2 30 4000 3 2026-12-17\nend\n", "line 2"},     // no such difficulty
        {"quorenta-records 1\npuzzle 1 Two 30 4000 3 2026-12-17\nend\n", "line 2"},   // not a record name
        {"quorenta-records 1\npuzzle 1 2 -3 4000 3 2026-12-17\nend\n", "line 2"},
        {"quorenta-records 1\npuzzle 1 2 30 4000 0 2026-12-17\nend\n", "line 2"},     // never solved
        {"quorenta-records 1\npuzzle 1 2 30 4000 3 2026-13-17\nend\n", "line 2"},
        {"quorenta-records 1\npuzzle 1 2 30 4000 3 2026-12-17 x\nend\n", "line 2"},
        {"quorenta-records 1\npuzzle 1 2 30 99999999999 3 2026-12-17\nend\n", "line 2"},
        {"quorenta-records 1\n" + line + line + "end\n", "repeats a puzzle"},
        {"quorenta-records 1\nrecord 1\nend\n", "line 2 is not puzzle"},
        {"quorenta-records 1\nend\nend\n", "more after the end line"},
        {std::string(70000, '#'), "larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        Records read;
        // Gives the target something to lose: a parser that cleared or filled it before finding
        // the error would drop this record.
        read.Solve(0, "0", 5, 500, "2026-12-01");
        std::string why;
        EXPECT_FALSE(ParseRecords(c.text, &read, &why)) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why << " | wanted " << c.reason;
        EXPECT_NE(read.Find(0, "0"), nullptr) << c.reason;
    }
}

}  // namespace
