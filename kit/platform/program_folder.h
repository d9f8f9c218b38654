// Where the program lies (the game keeps res/ beside it) and how it tells the player it cannot start.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

// The folder of the running program: an unpacked or installed game has its res/ beside it. Empty
// where there is no such folder (the browser, whose page brings its own files).
std::filesystem::path ProgramFolder();

// Whether the player's language is Japanese (the system's interface language, or the locale).
bool PlayerReadsJapanese();

// Tells the player, before any window is open, why the game cannot start: on stderr and in the
// system's message box where there is a screen to show one on. Returns once the box is closed.
void ShowStartProblem(const std::string& caption, const std::string& text);

// Tells the player, in their language, that the game's res/ folder is in none of `places`.
void ShowDataMissing(const std::vector<std::filesystem::path>& places);

}  // namespace kit
