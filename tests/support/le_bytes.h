// Test support: little-endian integers appended to a byte string, for hand-made binary files.
#pragma once

#include <cstdint>
#include <string>

inline void Put16(std::string* out, unsigned v)
{
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void Put32(std::string* out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
