// Naming pictures by XXH3-128 of their pixels (xxHash, header-only so that every build compiles the same code).
#include "kit/picture/picture_name.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kit {

std::string PictureName(const std::uint8_t* bytes, std::size_t size)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes, size));
    static const char kDigits[] = "0123456789abcdef";
    std::string name;
    name.reserve(32);
    for (unsigned char byte : canonical.digest) {
        name.push_back(kDigits[byte >> 4]);
        name.push_back(kDigits[byte & 15]);
    }
    return name;
}

}  // namespace kit
