// Opening a file named in UTF-8 for reading, and its size before any of it is read.
#pragma once

#include <cstdio>
#include <string>

namespace kit {

struct OpenedFile {
    std::FILE* file = nullptr;  // null when there is no such file, it is not a plain file, or it cannot be opened
    unsigned long long size = 0;
};

// The caller closes the file with std::fclose.
OpenedFile OpenFileForReading(const std::string& utf8Path);

}  // namespace kit
