// Builds that read every picture format themselves: no platform hands them a picture it made or refused.
#include "kit/picture/decoded_picture.h"

namespace kit {

DecodedPicture ReadPlatformPicture(std::span<const std::uint8_t>) noexcept { return {}; }
bool TakePlatformImport(std::span<const std::uint8_t>, ImportedPicture*) noexcept { return false; }

}  // namespace kit
