// Making a puzzle picture of the player's own file: decoded, turned upright, scaled to cover the
// puzzle's 640 x 480 and cut from the middle as the game's own pictures are, and named by what it
// shows, so that the same picture given twice is one picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kit {

constexpr int kOwnPictureWidth = 640;
constexpr int kOwnPictureHeight = 480;

// Why a file was not made a picture. Each has its own line for the player and its word in the event log.
enum class PictureRefusal {
    None,
    Unreadable,  // not a picture, a format the game does not read, truncated or corrupt
    Unopenable,  // the file vanished or cannot be read
    TooLarge,    // over 64 MB, 16384 px a side or 64 megapixels (known from its header, before decoding)
    TooSmall,    // under 64 px a side, 0 x 0 among them
};
// The event log's word: "unreadable", "unopenable", "too-large", "too-small" ("" for None).
const char* PictureRefusalWord(PictureRefusal refusal);

struct ImportedPicture {
    PictureRefusal refusal = PictureRefusal::None;
    // 32 lower-case hex digits made from the pixels alone, not from the file they came in.
    std::string name;
    // The kOwnPictureWidth x kOwnPictureHeight picture as a PNG file, opaque.
    std::vector<std::uint8_t> png;
};

// These touch no kit state, so any thread may call them (the import runs off the frame).
// The file at `path` (UTF-8), read whole and made a picture.
ImportedPicture ImportPictureFile(const std::string& path);
// The same from a file's bytes.
ImportedPicture ImportPictureBytes(std::span<const std::uint8_t> bytes);
// From pixels the platform has decoded and turned upright already (a browser's own decoder):
// `width` x `height` RGBA, row by row.
ImportedPicture ImportPicturePixels(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace kit
