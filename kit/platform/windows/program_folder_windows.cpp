// The program's folder and the start-up problem box on Windows: the exe's folder, a system message box.
#include "kit/platform/program_folder.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace kit {

namespace {

std::wstring Wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

}  // namespace

std::filesystem::path ProgramFolder()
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

bool PlayerReadsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

void ShowStartProblem(const std::string& caption, const std::string& text)
{
    // The game has no console; stderr still reaches whoever redirected it.
    std::fprintf(stderr, "quorenta: %s\n", text.c_str());
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace kit
