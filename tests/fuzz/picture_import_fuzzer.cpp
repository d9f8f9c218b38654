// libFuzzer's way into the whole import of a player's picture: any bytes read, turned upright, scaled, written and named.
#include <cstddef>
#include <cstdint>

#include "kit/picture/picture_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kit::ImportedPicture picture = kit::ImportPictureBytes({data, size});
    // A picture taken is whole; one refused leaves nothing behind.
    const bool taken = picture.refusal == kit::PictureRefusal::None;
    if (taken != (picture.name.size() == 32) || taken == picture.png.empty()) __builtin_trap();
    return 0;
}
