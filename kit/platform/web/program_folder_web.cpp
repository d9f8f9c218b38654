// The program's folder in the browser: none; res/ is in the page's own file system, where the game starts.
#include "kit/platform/program_folder.h"

#include <cstdio>

namespace kit {

std::filesystem::path ProgramFolder() { return {}; }

bool PlayerReadsJapanese() { return true; }

void ShowStartProblem(const std::string&, const std::string& text) { std::fprintf(stderr, "quorenta: %s\n", text.c_str()); }

}  // namespace kit
