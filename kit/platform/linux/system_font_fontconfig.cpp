// Installed fonts on Linux and other Unix systems, found through fontconfig.
#include <fontconfig/fontconfig.h>

#include "kit/text/system_font.h"

namespace kit {

namespace {

bool fontconfigUp = false;

}  // namespace

// Fontconfig always answers with some font, so the family of its answer has to be checked.
bool FindSystemFont(const char* face, int weight, bool italic, std::string* file, int* index)
{
    if (!fontconfigUp && !FcInit()) return false;
    fontconfigUp = true;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool found = false;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(face)) == 0) {
            found = true;
            break;
        }
    }
    FcChar8* path = nullptr;
    if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    } else {
        found = false;
    }
    FcPatternDestroy(match);
    return found;
}

// Fontconfig keeps its configuration until told otherwise.
void ReleaseSystemFonts()
{
    if (fontconfigUp) {
        FcFini();
        fontconfigUp = false;
    }
}

}  // namespace kit
