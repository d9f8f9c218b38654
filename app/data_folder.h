// Where the game finds its res/: beside the program, else in the working directory; a clear word when in neither.
#pragma once

#include <filesystem>
#include <vector>

// The file in res/ that marks it as this game's own (another program's res/ lacks it).
inline constexpr const char* kDataMarker = "quorenta-data.txt";

// The first of `places` whose res/ holds the game's marker; empty when none does.
std::filesystem::path FindDataFolder(const std::vector<std::filesystem::path>& places);

// Makes the folder holding the game's res/ the working directory: the program's own folder first,
// then the working directory. When neither holds it, tells the player where it looked and returns
// false: the game then ends with status 1.
bool UseGameDataFolder();
