// Finding an installed font by family name: fontconfig on Linux, the fonts folder on Windows.
#pragma once

#include <string>

namespace kit {

// The file and face index of an installed font whose family is really named `face` (UTF-8),
// the closest to `weight` (100 ... 900) and slant. False when no installed family has that name.
bool FindSystemFont(const char* face, int weight, bool italic, std::string* file, int* index);

// Lets go of what the lookups keep (called when the kit shuts its fonts down).
void ReleaseSystemFonts();

}  // namespace kit
