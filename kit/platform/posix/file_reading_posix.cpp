// Opening a file for reading where paths are bytes already (UTF-8 on Linux and in the browser).
#include "kit/platform/file_reading.h"

#include <sys/stat.h>

namespace kit {

OpenedFile OpenFileForReading(const std::string& utf8Path)
{
    OpenedFile opened;
    std::FILE* file = std::fopen(utf8Path.c_str(), "rb");
    if (file == nullptr) return opened;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return opened;
    }
    opened.file = file;
    opened.size = static_cast<unsigned long long>(info.st_size);
    return opened;
}

}  // namespace kit
