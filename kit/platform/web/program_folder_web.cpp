// The data's folder in the browser: res/ is in the page's own file system, where the game starts.
#include "kit/platform/program_folder.h"

namespace kit {

std::filesystem::path ProgramDataFolder() { return {}; }

}  // namespace kit
