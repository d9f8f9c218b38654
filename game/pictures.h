// The game's pictures: the one table of their files, shown as thumbnails and played as puzzles.
#pragma once

#include <cstdint>
#include <iterator>

struct PictureEntry {
    const char* path;  // a PNG, played at one picture pixel per screen pixel
};

inline constexpr PictureEntry kPictures[] = {
    {"res/img/solve/0.png"}, {"res/img/solve/1.png"}, {"res/img/solve/2.png"},
    {"res/img/solve/3.png"}, {"res/img/solve/4.png"}, {"res/img/solve/5.png"},
};

inline constexpr std::int32_t kPictureCount = static_cast<std::int32_t>(std::size(kPictures));
