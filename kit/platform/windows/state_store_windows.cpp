// The store on Windows: files in %LOCALAPPDATA%\Quorenta, each replaced by a flushed file and a write-through move.
#include "kit/platform/state_store.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace kit {
namespace {

// Wide calls throughout: the player's folder may be named in any script.
std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Environment(const wchar_t* name)
{
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
    value.resize(got);
    return value;
}

std::wstring Path(const std::string& place, const std::string& name) { return Wide(place + "\\" + name); }

std::string Reason(const char* what, DWORD code) { return std::string(what) + " (error " + std::to_string(code) + ")"; }

}  // namespace

std::string DefaultStatePlace()
{
    const std::wstring override = Environment(L"QUORENTA_STATE_DIR");
    if (!override.empty()) return Utf8(override);
    const std::wstring local = Environment(L"LOCALAPPDATA");
    if (local.empty()) return {};
    return Utf8(local + L"\\Quorenta");
}

StateRead ReadState(const std::string& place, const std::string& name, std::size_t limit, std::string* data)
{
    const HANDLE file = CreateFileW(Path(place, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? StateRead::Missing : StateRead::Failed;
    }
    data->clear();
    StateRead result = StateRead::Read;
    char buffer[4096];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            result = StateRead::Failed;
            break;
        }
        if (n == 0) break;
        data->append(buffer, n);
        if (data->size() > limit) {
            result = StateRead::TooLarge;
            break;
        }
    }
    CloseHandle(file);
    return result;
}

bool WriteStateAtomically(const std::string& place, const std::string& name, const std::string& data,
                          std::string* error)
{
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(Wide(place)), made);
    const std::wstring path = Path(place, name);
    const std::wstring temporary = path + L".new";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = Reason("cannot write the new file", GetLastError());
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                    written == data.size() && FlushFileBuffers(file);
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok) {
        *error = Reason("cannot write the new file", code);
        DeleteFileW(temporary.c_str());
        return false;
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = Reason("cannot put the new file in place", GetLastError());
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool RemoveState(const std::string& place, const std::string& name, std::string* error)
{
    if (!DeleteFileW(Path(place, name).c_str())) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            *error = Reason("cannot remove the file", code);
            return false;
        }
    }
    return true;
}

std::string SetStateAside(const std::string& place, const std::string& name)
{
    const std::wstring path = Path(place, name);
    if (!MoveFileExW(path.c_str(), (path + L".bad").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    return place + "\\" + name + ".bad";
}

bool StateWritesAreQuick() { return false; }

}  // namespace kit
