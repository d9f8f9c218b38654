// Where the program finds res/: the working directory, or on Windows the program's own folder.
#include "app/data_folder.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

void UseProgramFolderForData()
{
    const DWORD here = GetFileAttributesW(L"res");
    if (here != INVALID_FILE_ATTRIBUTES && (here & FILE_ATTRIBUTE_DIRECTORY)) return;
    // Wide calls throughout: the folder's name may be in any script.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return;
    SetCurrentDirectoryW(path.substr(0, slash).c_str());
}

#else

void UseProgramFolderForData() {}

#endif
