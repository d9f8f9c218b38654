// The page's decoded pictures: the file its decoding worker writes (kit/platform/web/own_pictures_library.js) read back as the picture it made, as pixels, or as the reason it refused the player's file.
#include <cstring>
#include <string_view>
#include <utility>

#include "kit/picture/decoded_picture.h"
#include "kit/picture/picture_limits.h"

namespace kit {
namespace {

// 16 bytes each; then, for pixels, the width and height (32 bits, little-endian) and RGBA rows,
// upright; for a refusal, its event word; for a picture made already, its name and its PNG.
constexpr std::string_view kPixelsMagic = "QUORENTA-PIXELS\n";
constexpr std::string_view kRefusedMagic = "QUORENTA-REFUSED";
constexpr std::string_view kMadeMagic = "QUORENTA-PICTURE";
constexpr std::size_t kNameSize = 32;

bool Starts(std::span<const std::uint8_t> bytes, std::string_view magic)
{
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

std::uint32_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool TakePlatformImport(std::span<const std::uint8_t> bytes, ImportedPicture* out) noexcept
{
    if (!Starts(bytes, kMadeMagic) || bytes.size() < kMadeMagic.size() + kNameSize + 8) return false;
    for (std::size_t i = 0; i < kNameSize; ++i) {
        const char c = static_cast<char>(bytes[kMadeMagic.size() + i]);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;  // then unreadable
    }
    try {
        ImportedPicture made;
        made.name.assign(reinterpret_cast<const char*>(bytes.data()) + kMadeMagic.size(), kNameSize);
        made.png.assign(bytes.begin() + static_cast<std::ptrdiff_t>(kMadeMagic.size() + kNameSize), bytes.end());
        *out = std::move(made);
    } catch (...) {
        *out = ImportedPicture{};
        out->refusal = PictureRefusal::TooLarge;  // only memory fails there
    }
    return true;
}

DecodedPicture ReadPlatformPicture(std::span<const std::uint8_t> bytes) noexcept
{
    DecodedPicture decoded;
    if (Starts(bytes, kRefusedMagic)) {
        const std::string_view why(reinterpret_cast<const char*>(bytes.data()) + kRefusedMagic.size(),
                                   bytes.size() - kRefusedMagic.size());
        for (PictureRefusal refusal : {PictureRefusal::Unopenable, PictureRefusal::TooLarge, PictureRefusal::TooSmall}) {
            if (why == PictureRefusalWord(refusal)) decoded.refusal = refusal;
        }
        return decoded;  // anything else: unreadable
    }
    const std::size_t head = kPixelsMagic.size() + 8;
    if (!Starts(bytes, kPixelsMagic) || bytes.size() < head) return decoded;
    const long long width = Word(bytes.data() + kPixelsMagic.size());
    const long long height = Word(bytes.data() + kPixelsMagic.size() + 4);
    const PictureRefusal size = CheckPictureSize(width, height);
    if (size != PictureRefusal::None) {
        decoded.refusal = size;
        return decoded;
    }
    if (bytes.size() - head != static_cast<std::size_t>(width * height * 4)) return decoded;
    try {
        decoded.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(head), bytes.end());
    } catch (...) {
        decoded.refusal = PictureRefusal::TooLarge;
        return decoded;
    }
    decoded.width = static_cast<int>(width);
    decoded.height = static_cast<int>(height);
    decoded.channels = 4;
    decoded.refusal = PictureRefusal::None;
    return decoded;
}

}  // namespace kit
