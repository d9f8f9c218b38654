// The import of a player's own picture: the file's format told from its first bytes, then read, turned upright, scaled, written and named.
#include "kit/picture/picture_import.h"

#include <cstring>
#include <new>

#include "kit/picture/cover_scale.h"
#include "kit/picture/decoded_picture.h"
#include "kit/picture/orientation.h"
#include "kit/picture/picture_file.h"
#include "kit/picture/picture_limits.h"
#include "kit/picture/picture_name.h"
#include "kit/picture/picture_png.h"

namespace kit {
namespace {

// The length is tested first, so a file too short for the mark gives false and nothing past its
// end is read: "WEBP" at 8 needs at least 12 bytes.
bool Starts(std::span<const std::uint8_t> bytes, std::size_t at, const char* magic)
{
    const std::size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

ImportedPicture Refused(PictureRefusal refusal)
{
    ImportedPicture picture;
    picture.refusal = refusal;
    return picture;
}

// Upright, scaled, written and named.
ImportedPicture Finish(const std::uint8_t* pixels, int channels, const UprightWalk& walk)
{
    const std::vector<std::uint8_t> rgb = CoverScale(pixels, channels, walk);
    ImportedPicture picture;
    picture.png = EncodePicturePng(rgb.data(), kOwnPictureWidth, kOwnPictureHeight);
    if (picture.png.empty()) return Refused(PictureRefusal::TooLarge);  // only memory fails there
    picture.name = PictureName(rgb.data(), rgb.size());
    return picture;
}

ImportedPicture FromBytes(std::span<const std::uint8_t> bytes)
{
    // ReadPictureFile has already held files to this limit; the test here is for bytes that come
    // straight through ImportPictureBytes.
    if (static_cast<long long>(bytes.size()) > kPictureMaxFileBytes) return Refused(PictureRefusal::TooLarge);
    ImportedPicture made;
    // Asked before the signatures are looked at, so a file the platform made is taken as it is and
    // not decoded and scaled again.
    if (TakePlatformImport(bytes, &made)) return made;
    DecodedPicture decoded;
    // The content decides, not the file's name. In a WebP, bytes 4 to 7 between "RIFF" and "WEBP"
    // hold a length that differs from file to file, so they are left out of the comparison.
    if (Starts(bytes, 0, "\x89PNG\r\n\x1a\n"))
        decoded = ReadPngPicture(bytes);
    else if (Starts(bytes, 0, "\xff\xd8\xff"))
        decoded = ReadJpegPicture(bytes);
    else if (Starts(bytes, 0, "RIFF") && Starts(bytes, 8, "WEBP"))
        decoded = ReadWebpPicture(bytes);
    else
        decoded = ReadPlatformPicture(bytes);
    if (decoded.refusal != PictureRefusal::None) return Refused(decoded.refusal);
    // The walk takes the stored sides and swaps them itself where needed: 4000 x 3000 with
    // orientation 6 is scaled as 3000 x 4000.
    return Finish(decoded.pixels.data(), decoded.channels, WalkUpright(decoded.width, decoded.height, decoded.orientation));
}

// Memory running out is the one failure left to catch; it comes of a picture too large for this machine.
template <typename Import>
ImportedPicture Guarded(Import import) noexcept
{
    // The function is noexcept, so an exception that got past these handlers would end the
    // program.
    try {
        return import();
    } catch (const std::bad_alloc&) {
        return Refused(PictureRefusal::TooLarge);
    } catch (...) {
        return Refused(PictureRefusal::Unreadable);
    }
}

}  // namespace

ImportedPicture ImportPictureFile(const std::string& path)
{
    return Guarded([&] {
        std::vector<std::uint8_t> bytes;
        const PictureRefusal read = ReadPictureFile(path, &bytes);
        if (read != PictureRefusal::None) return Refused(read);
        return FromBytes(bytes);
    });
}

ImportedPicture ImportPictureBytes(std::span<const std::uint8_t> bytes)
{
    return Guarded([&] { return FromBytes(bytes); });
}

ImportedPicture ImportPicturePixels(int width, int height, std::span<const std::uint8_t> rgba)
{
    return Guarded([&] {
        const PictureRefusal size = CheckPictureSize(width, height);
        if (size != PictureRefusal::None) return Refused(size);
        // CoverScale gets a bare pointer without a length, so the buffer must match the sides
        // exactly: 800 x 600 needs 1920000 bytes.
        if (rgba.size() != static_cast<std::size_t>(width) * height * 4) return Refused(PictureRefusal::Unreadable);
        return Finish(rgba.data(), 4, WalkUpright(width, height, 1));
    });
}

}  // namespace kit
