// Test support: the table of every hand on every screen, read, and the runner's lines for its cells.
#include "tests/support/hands_table.h"

#include <cstdio>
#include <sstream>

#include "tests/support/files.h"

namespace {

// Reads a whitespace-separated table into rows and turns one cell of a row into timed input lines.
// ReadHandsTable takes four fields from the front of a line and one cell per kind from its back,
// so whatever lies between is the expectation. HandLines uses a row and a column index to choose
// the timing by kind, and needs Split just for the comma lists of keys and pad buttons.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    return parts;
}

}  // namespace

std::vector<HandsRow> ReadHandsTable(const std::filesystem::path& path)
{
    std::vector<HandsRow> rows;
    for (const std::string& line : ReadLines(path)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // An extracted word has at least one character, so w[0][0] exists once w is not empty.
        if (w.empty() || w[0][0] == '#') continue;
        // name, from, x, y, the expectation (words of its own), then a cell for each kind.
        if (w.size() < 5 + kHandKinds.size()) {
            std::fprintf(stderr, "%s: a short row: %s\n", path.c_str(), line.c_str());
            return {};
        }
        HandsRow row;
        row.name = w[0];
        row.from = w[1];
        row.x = std::stoi(w[2]);
        row.y = std::stoi(w[3]);
        // Counted from the end because the expectation varies in length: with 13 words and six
        // kinds, cells start at 7 and words 4 to 6 are joined.
        const std::size_t cellsAt = w.size() - kHandKinds.size();
        for (std::size_t i = 4; i < cellsAt; ++i) row.expect += (i > 4 ? " " : "") + w[i];
        row.cells.assign(w.begin() + static_cast<std::ptrdiff_t>(cellsAt), w.end());
        rows.push_back(row);
    }
    if (rows.empty()) std::fprintf(stderr, "%s: no rows\n", path.c_str());
    return rows;
}

std::string HandLines(const HandsRow& row, std::size_t kind, int at)
{
    const std::string& cell = row.cells.at(kind);
    if (cell == "-") return "";
    const std::string f = std::to_string(at);
    const std::string point = std::to_string(row.x) + " " + std::to_string(row.y);
    const std::string& name = kHandKinds[kind];
    const std::string button = cell == "right" ? "2" : "1";
    // No button goes down here: the pointer hovers for 30 frames, then moves away.
    if (name == "mouse" && cell == "rest") {
        return f + " " + point + " 0\n" + std::to_string(at + 30) + " 5 635 0\n";
    }
    if (name == "mouse") return f + " " + point + " " + button + "\n" + std::to_string(at + 5) + " " + point + " 0\n";
    if (name == "quick") return f + " tap " + point + " " + button + "\n";
    if (name == "tap") return f + " touch " + point + "\n";
    if (name == "long") return f + " touch down " + point + "\n" + std::to_string(at + 40) + " touch up " + point + "\n";
    // Keys and pad buttons, one a frame; "~" holds the last for a while.
    std::string lines;
    int frame = at;
    // A copy, since the "~" is cut off before the name is written. "Down,Down~" at 100 presses in
    // frames 100 and 101 and releases in 131.
    for (std::string press : Split(cell, ',')) {
        const bool held = !press.empty() && press.back() == '~';
        if (held) press.pop_back();
        const std::string at1 = std::to_string(frame);
        const std::string later = std::to_string(frame + 30);
        if (name == "keys") {
            lines += at1 + " key " + press + "\n";
            if (held) lines += later + " keyup " + press + "\n";
        } else {
            lines += at1 + " pad " + press + (held ? " down\n" + later + " pad " + press + " up\n" : "\n");
        }
        ++frame;
    }
    return lines;
}
