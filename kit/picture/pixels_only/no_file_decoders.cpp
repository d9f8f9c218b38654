// Builds whose platform decodes JPEG and WebP itself (the browser): those files are not read here, and PNG's EXIF is not looked at.
#include "kit/picture/decoded_picture.h"

namespace kit {

DecodedPicture ReadJpegPicture(std::span<const std::uint8_t>) noexcept { return {}; }
DecodedPicture ReadWebpPicture(std::span<const std::uint8_t>) noexcept { return {}; }
int ExifOrientation(std::span<const std::uint8_t>) noexcept { return 1; }

}  // namespace kit
