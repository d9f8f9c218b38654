// Test support: small WAV files made by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/le_bytes.h"

// A 16-bit PCM WAV file of interleaved samples.
inline std::string WavBytes(int rate, int channels, const std::vector<std::int16_t>& samples)
{
    std::string data;
    for (std::int16_t s : samples) Put16(&data, static_cast<std::uint16_t>(s));
    std::string out = "RIFF";
    Put32(&out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    Put32(&out, 16);
    Put16(&out, 1);  // PCM
    Put16(&out, static_cast<unsigned>(channels));
    Put32(&out, static_cast<std::uint32_t>(rate));
    Put32(&out, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(&out, static_cast<unsigned>(channels * 2));
    Put16(&out, 16);
    out += "data";
    Put32(&out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}
