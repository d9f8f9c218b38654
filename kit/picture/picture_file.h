// Reading a player's picture file whole, its size checked before any of it is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/picture/picture_import.h"

namespace kit {

// None with the file's bytes in *bytes; Unopenable for a file missing, not a plain file, or that
// changed while read; TooLarge over 64 MB. Throws only std::bad_alloc.
PictureRefusal ReadPictureFile(const std::string& path, std::vector<std::uint8_t>* bytes);

}  // namespace kit
