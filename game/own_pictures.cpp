// The own pictures the screens are shown, and how their names and paths read.
#include "game/own_pictures.h"

namespace {

// Holds the one pointer through which the screens reach the own pictures, null until
// ShowOwnPictures sets it, and recognises or extracts content names from their spelling alone,
// without opening a file.
OwnPictures* shown = nullptr;

}  // namespace

OwnPictures* ShownOwnPictures() { return shown; }

void ShowOwnPictures(OwnPictures* pictures) { shown = pictures; }

bool IsOwnPictureName(std::string_view name)
{
    if (name.size() != 32) return false;
    for (char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string OwnPictureName(std::string_view picturePath)
{
    constexpr std::string_view kFolder = "pictures/";
    constexpr std::string_view kEnd = ".png";
    // A match needs at least 9 + 32 + 4 = 45 characters, so the unsigned subtractions below cannot
    // wrap.
    if (picturePath.size() < kFolder.size() + 32 + kEnd.size() || !picturePath.ends_with(kEnd)) return "";
    const std::string_view name = picturePath.substr(picturePath.size() - kEnd.size() - 32, 32);
    const std::string_view folder = picturePath.substr(picturePath.size() - kEnd.size() - 32 - kFolder.size(), kFolder.size());
    if (folder != kFolder || !IsOwnPictureName(name)) return "";
    return std::string(name);
}
