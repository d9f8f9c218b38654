// Opening a file for reading on Windows: the UTF-8 path made wide, so that a name in any script opens.
#include "kit/platform/file_reading.h"

#include <windows.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>

namespace kit {

OpenedFile OpenFileForReading(const std::string& utf8Path)
{
    OpenedFile opened;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), static_cast<int>(utf8Path.size()),
                                      nullptr, 0);
    if (n <= 0) return opened;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), static_cast<int>(utf8Path.size()), wide.data(), n);
    std::FILE* file = _wfopen(wide.c_str(), L"rb");
    if (file == nullptr) return opened;
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return opened;
    }
    opened.file = file;
    opened.size = static_cast<unsigned long long>(info.st_size);
    return opened;
}

}  // namespace kit
