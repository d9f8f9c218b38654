// The player's records: counting a solve, and the records' text form read strictly.
#include "game/records.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "game/kept_game.h"
#include "game/own_pictures.h"
#include "game/pictures.h"
#include "game/text_form.h"

namespace {

using namespace text_form;

// Keeps one record per pair of difficulty and picture, and converts the whole set to and from a
// line-based text. RecordName turns a picture's path into the key that Solve and Find compare.
// Solve updates the bests in memory, FormatRecords writes them out, and ParseRecords accepts only
// text that passes every check. The pointer at the end lets screens read a set that someone else
// owns.
constexpr std::string_view kHeader = "quorenta-records";
constexpr std::int32_t kVersion = 1;
// The records' fields are 32-bit, so larger numbers in the text are refused.
constexpr std::int64_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

const Records* shown = nullptr;

// A record name: 1 to 64 digits and lower-case letters.
bool PictureName(std::string_view word)
{
    if (word.empty() || word.size() > 64) return false;
    return std::all_of(word.begin(), word.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// YYYY-MM-DD with a month 01–12 and a day 01–31.
bool Date(std::string_view word)
{
    if (word.size() != 10 || word[4] != '-' || word[7] != '-') return false;
    // The eight digit positions; 4 and 7 hold the dashes checked above.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (word[i] < '0' || word[i] > '9') return false;
    }
    const int month = (word[5] - '0') * 10 + (word[6] - '0');
    const int day = (word[8] - '0') * 10 + (word[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

// The pointer leads into the vector, so it must not be kept across a Solve, which may add a record
// and move the others.
const PuzzleRecord* Records::Find(std::int32_t difficulty, std::string_view picture) const
{
    for (const PuzzleRecord& record : records) {
        if (record.difficulty == difficulty && record.picture == picture) return &record;
    }
    return nullptr;
}

SolveOutcome Records::Solve(std::int32_t difficulty, std::string_view picture, std::int32_t moves, std::int32_t clock,
                            std::string_view date)
{
    SolveOutcome outcome;
    auto found = std::find_if(records.begin(), records.end(), [&](const PuzzleRecord& r) {
        return r.difficulty == difficulty && r.picture == picture;
    });
    if (found == records.end()) {
        // A first solve sets both bests and the date, which later solves leave alone. newMoves and
        // newTime stay false, as there was no best to beat.
        records.push_back({difficulty, std::string(picture), moves, clock, 1, std::string(date)});
        outcome.first = true;
        outcome.bestMoves = moves;
        outcome.bestClock = clock;
        return outcome;
    }
    PuzzleRecord& record = *found;
    // Compared before the minimums are stored, since afterwards neither could be smaller.
    // Equalling a best does not count as new.
    outcome.newMoves = moves < record.bestMoves;
    outcome.newTime = clock < record.bestClock;
    record.bestMoves = std::min(record.bestMoves, moves);
    record.bestClock = std::min(record.bestClock, clock);
    // Stops at the largest value instead of overflowing.
    if (record.solves < std::numeric_limits<std::int32_t>::max()) ++record.solves;
    outcome.bestMoves = record.bestMoves;
    outcome.bestClock = record.bestClock;
    return outcome;
}

// Looks up only the names "0" up to kPictureCount - 1, so solves of the player's own pictures are
// not counted.
std::int32_t Records::SolvedPictures(std::int32_t difficulty) const
{
    std::int32_t count = 0;
    for (std::int32_t p = 0; p < kPictureCount; ++p) {
        if (Find(difficulty, std::to_string(p))) ++count;
    }
    return count;
}

std::string ClockText(std::int32_t frames)
{
    char text[40];
    // For 3725 frames: 3725 / 3600 is 1 minute, the remaining 125 / 60 is 2 seconds, and the last
    // 5 frames are 500 / 60 = 8 hundredths, giving "1:02.08".
    std::snprintf(text, sizeof text, "%d:%02d.%02d", frames / 3600, (frames % 3600) / 60, (frames % 60) * 100 / 60);
    return text;
}

std::string RecordName(std::string_view picturePath)
{
    for (std::int32_t p = 0; p < kPictureCount; ++p) {
        // The whole path must match the table's entry; anything else is tried as an own picture.
        if (picturePath == kPictures[p].path) return std::to_string(p);
    }
    return OwnPictureName(picturePath);
}

std::string FormatRecords(const Records& records)
{
    std::string text = std::string(kHeader) + " " + std::to_string(kVersion) + "\n";
    for (const PuzzleRecord& r : records.All()) {
        // The field order must stay the one ParseRecords reads: difficulty, picture, moves, clock,
        // solves, date.
        text += "puzzle " + std::to_string(r.difficulty) + " " + r.picture + " " + std::to_string(r.bestMoves) + " " +
                std::to_string(r.bestClock) + " " + std::to_string(r.solves) + " " + r.firstSolved + "\n";
    }
    return text + "end\n";
}

bool ParseRecords(std::string_view text, Records* out, std::string* why)
{
    if (text.size() > kKeptGameLimit) {
        *why = "larger than 64 KiB";
        return false;
    }
    std::vector<std::string_view> lines;
    if (!Lines(text, &lines, why) || !Header(lines, kHeader, why, kVersion, kVersion)) return false;
    // Filled apart from *out, which is replaced only after the ending has been checked too.
    Records read;
    std::size_t index = 1;
    for (; index < lines.size() && lines[index] != "end"; ++index) {
        std::vector<std::string_view> values;
        if (!Field(lines, index, "puzzle", &values, why)) return false;
        PuzzleRecord r;
        const std::string line = "line " + std::to_string(index + 1);
        // The count comes first because the later checks index values up to 5. Solves start at 1,
        // since a record exists only once a puzzle has been solved.
        if (values.size() != 6 || !Number(values[0], 0, 3, &r.difficulty) || !PictureName(values[1]) ||
            !Number(values[2], 0, kMaxNumber, &r.bestMoves) || !Number(values[3], 0, kMaxNumber, &r.bestClock) ||
            !Number(values[4], 1, kMaxNumber, &r.solves) || !Date(values[5])) {
            *why = line + " is not a puzzle's record";
            return false;
        }
        r.picture = std::string(values[1]);
        r.firstSolved = std::string(values[5]);
        // Find returns the first match, so a second record for the same puzzle would never be read
        // or updated.
        if (read.Find(r.difficulty, r.picture)) {
            *why = line + " repeats a puzzle";
            return false;
        }
        read.records.push_back(std::move(r));
    }
    // The loop stops at "end" or when the lines run out; this check tells a complete text from one
    // cut short.
    if (!Ending(lines, index, why)) return false;
    *out = std::move(read);
    return true;
}

const Records* ShownRecords() { return shown; }
void ShowRecords(const Records* records) { shown = records; }
