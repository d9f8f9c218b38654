// The store's text forms (the kept game, the settings, the records): plain lines of words,
// a header with a version, an end line; read strictly so a damaged file is never half taken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text_form {

// Splits at "\n"; the text must end in one, so a cut-off last line is never taken as whole.
bool Lines(std::string_view text, std::vector<std::string_view>* lines, std::string* why);
// A decimal number of at most ten digits, no sign, within [low, high].
bool Number(std::string_view word, std::int64_t low, std::int64_t high, std::int32_t* out);
std::vector<std::string_view> Words(std::string_view line);
// "key value…": the values of line `index` when it starts with `key`.
bool Field(const std::vector<std::string_view>& lines, std::size_t index, std::string_view key,
           std::vector<std::string_view>* values, std::string* why);
bool NumberField(const std::vector<std::string_view>& lines, std::size_t index, std::string_view key,
                 std::int64_t low, std::int64_t high, std::int32_t* out, std::string* why);
// The header line: "<header> <version>", the version from `oldest` to `newest` (*read, when given).
bool Header(const std::vector<std::string_view>& lines, std::string_view header, std::string* why,
            std::int32_t oldest, std::int32_t newest, std::int32_t* read = nullptr);
// "end" as line `index`, and nothing after it.
bool Ending(const std::vector<std::string_view>& lines, std::size_t index, std::string* why);

}  // namespace text_form
