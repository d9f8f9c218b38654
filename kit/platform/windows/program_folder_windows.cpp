// The data's folder on Windows: the folder of the running exe, which the zip unpacks res/ beside.
#include "kit/platform/program_folder.h"

#include <windows.h>

#include <string>

namespace kit {

std::filesystem::path ProgramDataFolder()
{
    // Wide calls throughout: the folder's name may be in any script.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return std::filesystem::path(path.substr(0, slash));
}

}  // namespace kit
