// Test support: whole files read and written, and PNG files read as colours.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// Replaces the file with `bytes`; false when it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// The lines of a text file, without their ends.
std::vector<std::string> ReadLines(const std::filesystem::path& path);
