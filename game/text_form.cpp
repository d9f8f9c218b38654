// The store's text forms: lines that must end whole, words, bounded numbers, the header and the end line.
#include "game/text_form.h"

#include <limits>

namespace text_form {

// The lines are views into `text`, which must outlive them, and are appended to whatever *lines
// holds. An empty line is kept as an empty view.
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
        // The check for a final newline means `end` is always found here. Without it, npos + 1
        // would wrap to 0 and the loop would start over forever.
        lines->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// Leading zeros pass, so "007" reads as 7. *out is written only on success, and the bounds must
// fit int32 because the result is narrowed to it.
bool Number(std::string_view word, std::int64_t low, std::int64_t high, std::int32_t* out)
{
    // Ten digits reach at most 9999999999, which int64 holds, so the sum cannot overflow before
    // the range check.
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
    // With <= a trailing space still yields a last empty word: "a " gives "a" and "". Doubled
    // spaces give empty words too, so stray spaces show up in the callers' word counts.
    for (std::size_t start = 0; start <= line.size();) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// A key with nothing after it succeeds with no values; the caller checks how many it needs.
// *values is replaced on success and untouched on failure.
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
    // Too many values, none, or a word that is not a number all end in the same reason; a missing
    // or misnamed line keeps the one from Field.
    if (values.size() != 1 || !Number(values[0], low, high, out)) {
        *why = std::string(key) + " out of range";
        return false;
    }
    return true;
}

bool Header(const std::vector<std::string_view>& lines, std::string_view header, std::string* why, std::int32_t oldest,
            std::int32_t newest, std::int32_t* read)
{
    // There must be at least one line, which a successful Lines guarantees.
    const std::vector<std::string_view> words = Words(lines[0]);
    std::int32_t version = 0;
    if (words.size() != 2 || words[0] != header || !Number(words[1], 0, std::numeric_limits<std::int32_t>::max(), &version)) {
        *why = "not a " + std::string(header) + " file";
        return false;
    }
    // For versions 1 to 2, a file of version 3 gives "version 3, not 1 to 2"; when both bounds are
    // 1 it ends in "not 1".
    if (version < oldest || version > newest) {
        *why = "version " + std::string(words[1]) + ", not " + std::to_string(oldest) +
               (newest > oldest ? " to " + std::to_string(newest) : "");
        return false;
    }
    if (read) *read = version;
    return true;
}

bool Ending(const std::vector<std::string_view>& lines, std::size_t index, std::string* why)
{
    // The match is exact, so "end" followed by a space is refused.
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

}  // namespace text_form
