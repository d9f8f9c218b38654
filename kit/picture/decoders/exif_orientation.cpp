// The EXIF orientation of a picture (how a phone held its camera), read with libexif.
#include <libexif/exif-data.h>

#include <cstring>
#include <vector>

#include "kit/picture/decoded_picture.h"

namespace kit {

int ExifOrientation(std::span<const std::uint8_t> exif) noexcept
{
    static const std::uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // libexif wants the JPEG form: bare TIFF data gets the header put before it.
    std::vector<std::uint8_t> block;
    const bool bare = exif.size() < 6 || std::memcmp(exif.data(), kHeader, 6) != 0;
    if (bare) {
        try {
            block.assign(kHeader, kHeader + 6);
            block.insert(block.end(), exif.begin(), exif.end());
        } catch (...) {
            return 1;
        }
    }
    const std::uint8_t* data = bare ? block.data() : exif.data();
    const std::size_t size = bare ? block.size() : exif.size();
    ExifData* parsed = exif_data_new();
    if (parsed == nullptr) return 1;
    // Read only: no fixing up of what the file says, no maker notes changed.
    exif_data_unset_option(parsed, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(parsed, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(parsed, data, static_cast<unsigned int>(size));
    int orientation = 1;
    ExifEntry* entry = exif_content_get_entry(parsed->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(parsed));
        if (value >= 1 && value <= 8) orientation = value;
    }
    exif_data_unref(parsed);
    return orientation;
}

}  // namespace kit
