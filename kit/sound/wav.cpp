// Reading WAV files into the mixer's stereo floats, the same on every platform.
#include "kit/sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t Get16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

// One sample at p as a float in [-1, 1].
float Sample(const Format& format, const std::uint8_t* p)
{
    if (format.tag == kFormatFloat) {
        const std::uint32_t u = Get32(p);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (format.bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(Get16(p)) / 32768.0f;
    case 24: {
        // Sign-extended through the top byte of a 32-bit word.
        const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                 static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24);
        return static_cast<float>(v / 2147483648.0);
    }
    default: return static_cast<float>(static_cast<std::int32_t>(Get32(p)) / 2147483648.0);
    }
}

bool ReadFormat(const std::uint8_t* chunk, std::uint32_t length, Format* format)
{
    if (length < 16) return false;
    format->tag = Get16(chunk);
    format->channels = Get16(chunk + 2);
    format->rate = static_cast<int>(std::min<std::uint32_t>(Get32(chunk + 4), 1'000'000));
    format->bits = Get16(chunk + 14);
    if (format->tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (length < 40 || Get16(chunk + 16) < 22) return false;
        format->tag = Get16(chunk + 24);
    }
    if (format->channels < 1 || format->rate < 1) return false;
    if (format->tag == kFormatPcm) {
        return format->bits == 8 || format->bits == 16 || format->bits == 24 || format->bits == 32;
    }
    return format->tag == kFormatFloat && format->bits == 32;
}

}  // namespace

namespace {

struct ParsedWav {
    Format format;
    const std::uint8_t* samples = nullptr;
    std::size_t frames = 0;
    std::size_t bytesPerSample = 0;
    std::size_t frameBytes = 0;
};

bool ParseWav(const std::uint8_t* data, std::size_t size, ParsedWav* parsed)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return false;
    }
    Format format;
    bool haveFormat = false;
    const std::uint8_t* samples = nullptr;
    std::size_t sampleBytes = 0;
    // Chunks in any order; each is padded to an even length. A data chunk that claims more
    // than the file holds is taken as far as it goes, as a cut-off download would be.
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint8_t* id = data + at;
        const std::uint32_t length = Get32(data + at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = std::min<std::size_t>(length, size - body);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (available < length || !ReadFormat(data + body, length, &format)) return false;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !samples) {
            samples = data + body;
            sampleBytes = available;
        }
        at = body + length + (length & 1u);
        if (at < body) break;  // a length that wraps round
    }
    if (!haveFormat || !samples) return false;

    parsed->format = format;
    parsed->samples = samples;
    parsed->bytesPerSample = static_cast<std::size_t>(format.bits) / 8;
    parsed->frameBytes = parsed->bytesPerSample * static_cast<std::size_t>(format.channels);
    parsed->frames = sampleBytes / parsed->frameBytes;
    return parsed->frames != 0;
}

void ConvertFrames(const ParsedWav& wav, std::size_t from, std::size_t to, float* stereo)
{
    for (std::size_t i = from; i < to; ++i) {
        const std::uint8_t* frame = wav.samples + i * wav.frameBytes;
        const float left = Sample(wav.format, frame);
        const float right = wav.format.channels > 1 ? Sample(wav.format, frame + wav.bytesPerSample) : left;
        stereo[2 * i] = left;
        stereo[2 * i + 1] = right;
    }
}

}  // namespace

bool DecodeWav(const std::uint8_t* data, std::size_t size, int* rate, std::vector<float>* stereo)
{
    ParsedWav wav;
    if (!ParseWav(data, size, &wav)) return false;
    stereo->resize(wav.frames * 2);
    ConvertFrames(wav, 0, wav.frames, stereo->data());
    *rate = wav.format.rate;
    return true;
}

bool DecodeWavSlice(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t count, int* rate,
                    std::vector<float>* stereo, std::size_t* frames)
{
    ParsedWav wav;
    if (!ParseWav(data, size, &wav)) return false;
    // Room for the whole sound, filled a slice at a time: zeroing it all at once would hold a page
    // for tens of milliseconds with the music.
    if (from == 0) {
        stereo->clear();
        stereo->reserve(wav.frames * 2);
    }
    const std::size_t start = std::min(from, wav.frames);
    const std::size_t end = std::min(from + count, wav.frames);
    if (stereo->size() != start * 2) return false;  // slices come in order
    stereo->resize(end * 2);
    ConvertFrames(wav, start, end, stereo->data());
    *rate = wav.format.rate;
    *frames = wav.frames;
    return true;
}

}  // namespace kit
