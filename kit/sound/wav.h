// Reading WAV files into the mixer's stereo floats, the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

// Decodes a RIFF WAVE file held in memory: PCM of 8, 16, 24 or 32 bits, or 32-bit float, plain
// or in the extensible format. Mono is doubled; of more channels the first two (front left and
// right) are kept. Returns false for anything else, a broken header or no whole sample frame.
bool DecodeWav(const std::uint8_t* data, std::size_t size, int* rate, std::vector<float>* stereo);

// DecodeWav a slice at a time, so that a long sound need not hold the page for the whole of it:
// the call with `from` 0 makes room in `*stereo` for the whole sound, and each call adds frames
// [from, from + count), the slices in order. *frames is the sound's length in frames. Once every slice is done,
// `*stereo` holds DecodeWav's floats.
bool DecodeWavSlice(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t count, int* rate,
                    std::vector<float>* stereo, std::size_t* frames);

}  // namespace kit
