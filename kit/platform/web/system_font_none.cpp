// Installed fonts in the browser: there are none to reach, so the bundled font is always used.
#include <string>

#include "kit/text/system_font.h"

namespace kit {

bool FindSystemFont(const char*, int, bool, std::string*, int*)
{
    return false;
}

void ReleaseSystemFonts() {}

}  // namespace kit
