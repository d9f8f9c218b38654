// Where the game's data sits when the working directory does not hold it: beside the program, on Windows.
#pragma once

#include <filesystem>

namespace kit {

// The program's own folder where the data is installed beside it and the program may be started
// from anywhere (Windows: a shortcut, another program); empty where something else sees to the
// working directory (the launcher on Linux, the page in the browser).
std::filesystem::path ProgramDataFolder();

}  // namespace kit
