// The game's own import of a player's picture, built apart for the page's decoding worker: the page's thread then only stores what it made.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "kit/picture/picture_import.h"

namespace {

kit::ImportedPicture made;

}  // namespace

extern "C" {

// `width` x `height` upright RGBA at `rgba`: "" when made (the name and PNG below), else the
// refusal's event word.
EMSCRIPTEN_KEEPALIVE const char* quorenta_import_pixels(int width, int height, const std::uint8_t* rgba)
{
    made = {};
    if (width <= 0 || height <= 0) return kit::PictureRefusalWord(kit::PictureRefusal::TooSmall);
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    made = kit::ImportPicturePixels(width, height, {rgba, size});
    return kit::PictureRefusalWord(made.refusal);
}

EMSCRIPTEN_KEEPALIVE const char* quorenta_imported_name() { return made.name.c_str(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorenta_imported_png() { return made.png.data(); }
EMSCRIPTEN_KEEPALIVE int quorenta_imported_png_size() { return static_cast<int>(made.png.size()); }

}
