// Reading a player's picture file whole, its size checked before any of it is read, and the refusals' event words.
#include "kit/picture/picture_file.h"

#include <cstdio>

#include "kit/picture/picture_limits.h"
#include "kit/platform/file_reading.h"

namespace kit {

const char* PictureRefusalWord(PictureRefusal refusal)
{
    switch (refusal) {
    case PictureRefusal::Unreadable: return "unreadable";
    case PictureRefusal::Unopenable: return "unopenable";
    case PictureRefusal::TooLarge: return "too-large";
    case PictureRefusal::TooSmall: return "too-small";
    case PictureRefusal::None: break;
    }
    return "";
}

PictureRefusal ReadPictureFile(const std::string& path, std::vector<std::uint8_t>* bytes)
{
    const OpenedFile opened = OpenFileForReading(path);
    if (opened.file == nullptr) return PictureRefusal::Unopenable;
    // The size first: a file too large is refused before any of it is read.
    if (opened.size > static_cast<unsigned long long>(kPictureMaxFileBytes)) {
        std::fclose(opened.file);
        return PictureRefusal::TooLarge;
    }
    bool read = false;
    try {
        bytes->resize(static_cast<std::size_t>(opened.size));
        read = std::fread(bytes->data(), 1, bytes->size(), opened.file) == bytes->size() &&
               std::fgetc(opened.file) == EOF && !std::ferror(opened.file);
    } catch (...) {
        std::fclose(opened.file);
        throw;
    }
    std::fclose(opened.file);
    // A file that changed size while it was read is not the one that was looked at.
    return read ? PictureRefusal::None : PictureRefusal::Unopenable;
}

}  // namespace kit
