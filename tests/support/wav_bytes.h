// Test support: small WAV files made by hand, chunk by chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/le_bytes.h"

// A RIFF chunk: its id, its size, its body and the pad byte an odd size takes.
inline std::string Chunk(const char* id, const std::string& body)
{
    std::string out(id, 4);
    Put32(&out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}

// The body of a "fmt " chunk of the plain form.
inline std::string Fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits)
{
    std::string body;
    Put16(&body, tag);
    Put16(&body, channels);
    Put32(&body, rate);
    Put32(&body, rate * channels * bits / 8);
    Put16(&body, channels * bits / 8);
    Put16(&body, bits);
    return body;
}

// A WAVE file of these chunks.
inline std::string Riff(const std::string& chunks)
{
    std::string out = "RIFF";
    Put32(&out, static_cast<std::uint32_t>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

// A 16-bit PCM WAV file of interleaved samples.
inline std::string WavBytes(int rate, int channels, const std::vector<std::int16_t>& samples)
{
    std::string data;
    for (std::int16_t s : samples) Put16(&data, static_cast<std::uint16_t>(s));
    return Riff(Chunk("fmt ", Fmt(1, static_cast<unsigned>(channels), static_cast<std::uint32_t>(rate), 16)) +
                Chunk("data", data));
}
