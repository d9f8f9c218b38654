// The page's own pictures as its decoding worker hands them over (kit/platform/web/own_pictures_library.js): the picture it made with the import, or the reason it refused the player's file.
#include <cstring>
#include <string_view>
#include <utility>

#include "kit/picture/decoded_picture.h"

namespace kit {
namespace {

// 16 bytes each; then, for a refusal, its event word; for a picture made already, its name and
// its PNG.
constexpr std::string_view kRefusedMagic = "QUORENTA-REFUSED";
constexpr std::string_view kMadeMagic = "QUORENTA-PICTURE";
constexpr std::size_t kNameSize = 32;

bool Starts(std::span<const std::uint8_t> bytes, std::string_view magic)
{
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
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
    }
    return decoded;  // anything else: unreadable
}

}  // namespace kit
