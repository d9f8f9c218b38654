// The four difficulties: the one table of their names and of the pieces each board covers.
#pragma once

#include <cstdint>
#include <iterator>

struct DifficultyEntry {
    const char* name;
    int pieces;  // covered cells of that difficulty's board
};

// Indexed by difficulty: 0 is the smallest board.
inline constexpr DifficultyEntry kDifficulties[] = {
    {"Easy", 16},
    {"Normal", 22},
    {"Hard", 28},
    {"Extra", 36},
};

inline constexpr std::int32_t kDifficultyCount = static_cast<std::int32_t>(std::size(kDifficulties));
