// Test support: the table of every hand on every screen (tests/hands_table.txt), read, and the runner's lines for each of its cells.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The kinds of input, in the table's column order.
inline const std::vector<std::string> kHandKinds = {"mouse", "quick", "tap", "long", "keys", "pad"};

struct HandsRow {
    std::string name;
    std::string from;    // where it starts: title, credits, ..., quit, resume
    int x = 0;           // where the pointer kinds act
    int y = 0;
    std::string expect;  // an event line's text, "turn 0", "turn 1" or "peek"
    std::vector<std::string> cells;  // one per kind, in kHandKinds order
};

// The rows; an empty list (and a message on stderr) when the table cannot be read or is malformed.
std::vector<HandsRow> ReadHandsTable(const std::filesystem::path& path);

// The runner's input lines for one cell, from frame `at` on; empty for "-".
std::string HandLines(const HandsRow& row, std::size_t kind, int at);

// Frames from a cell's first line by which what it does has shown, and it has let everything go.
constexpr int kHandFrames = 130;
