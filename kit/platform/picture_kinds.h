// The kinds of picture file the platforms' choosers offer: what the import reads, by name ending and by media type.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kit {

// Lower-case endings without the dot; the choosers that match names case by case get the
// upper-case ones as well (phones and cameras write "IMG_0001.JPG").
inline constexpr std::array<std::string_view, 4> kPictureEndings = {"jpg", "jpeg", "png", "webp"};
inline constexpr std::array<std::string_view, 3> kPictureMediaTypes = {"image/jpeg", "image/png", "image/webp"};

// "*.jpg", "*.JPG", "*.jpeg", … : every ending in both cases, as globs.
inline std::array<std::string, kPictureEndings.size() * 2> PictureGlobs()
{
    std::array<std::string, kPictureEndings.size() * 2> globs;
    for (std::size_t i = 0; i < kPictureEndings.size(); ++i) {
        std::string lower = "*.";
        lower += kPictureEndings[i];
        std::string upper = lower;
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        globs[2 * i] = lower;
        globs[2 * i + 1] = upper;
    }
    return globs;
}

// What the choosers call the filter, in the player's language.
inline const char* PictureFilterName(bool english) { return english ? "Pictures" : "画像"; }

}  // namespace kit
