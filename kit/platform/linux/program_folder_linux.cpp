// The data's folder on Linux: the launcher starts the game in it, so there is none to look for.
#include "kit/platform/program_folder.h"

namespace kit {

std::filesystem::path ProgramDataFolder() { return {}; }

}  // namespace kit
