// What identifies a file's contents cheaply, as the system's file information gives it.
#pragma once

#include <string>

namespace kit {

// Equal stamps mean an unchanged file (as far as can be told without reading it).
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long seconds = 0, nanoseconds = 0;  // last written; nanoseconds where the system keeps them
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path`; `exists` false when there is none to see.
FileStamp StampOf(const std::string& path);

}  // namespace kit
