// The game's import in the page: the page's decoding worker makes the picture with the import itself (quorenta-picture.wasm), so the game's own download carries none of it and only takes what the worker made, or its refusal.
#include <new>
#include <vector>

#include "kit/picture/decoded_picture.h"
#include "kit/picture/picture_file.h"
#include "kit/picture/picture_import.h"

namespace kit {
namespace {

ImportedPicture Taken(std::span<const std::uint8_t> bytes)
{
    ImportedPicture picture;
    if (TakePlatformImport(bytes, &picture)) return picture;
    const PictureRefusal refusal = ReadPlatformPicture(bytes).refusal;
    picture.refusal = refusal == PictureRefusal::None ? PictureRefusal::Unreadable : refusal;
    return picture;
}

}  // namespace

ImportedPicture ImportPictureFile(const std::string& path)
{
    ImportedPicture picture;
    try {
        std::vector<std::uint8_t> bytes;
        picture.refusal = ReadPictureFile(path, &bytes);
        if (picture.refusal == PictureRefusal::None) return Taken(bytes);
    } catch (const std::bad_alloc&) {
        picture.refusal = PictureRefusal::TooLarge;
    }
    return picture;
}

ImportedPicture ImportPictureBytes(std::span<const std::uint8_t> bytes) { return Taken(bytes); }

}  // namespace kit
