// The store on Windows: files in %LOCALAPPDATA%\Quorenta, each replaced by a write-through temporary file of its own and a write-through move.
#include "kit/platform/state_store.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kit {
namespace {

// Wide calls throughout: the player's folder may be named in any script.
std::wstring Wide(const std::string& utf8)
{
    // A length of zero makes the Windows call fail, so empty text is answered here. The length is
    // passed explicitly below, so n counts no terminating zero and the result needs no trimming.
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
    // Without a buffer the call answers the size including the terminating zero; with one, the
    // length without it. For the value "C:\S" n is 5 and got is 4, so the resize drops the zero.
    // An unset variable and an empty one both come out empty.
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
    value.resize(got);
    return value;
}

// An entry's name may lead with a folder, written with '/' on every platform.
std::string Native(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::wstring Path(const std::string& place, const std::string& name) { return Wide(place + "\\" + Native(name)); }

// The folder an entry lives in: the store's own, or the one its name leads with.
std::string FolderOf(const std::string& place, const std::string& name)
{
    // The last slash divides folder from file, so deeper folders stay whole: place "C:\S" with
    // name "a/b/c" gives "C:\S\a\b".
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? place : place + "\\" + Native(name.substr(0, slash));
}

std::string Reason(const std::string& what, DWORD code) { return what + " (error " + std::to_string(code) + ")"; }

// A temporary file older than this at start is left from a run that ended before moving it into
// place; one of a live writer is a few milliseconds old.
constexpr ULONGLONG kStaleSeconds = 60;

// An invalid handle means that no lock is held; lockedPlace has a meaning only while the handle is
// valid, so the two are set and cleared together.
HANDLE lockFile = INVALID_HANDLE_VALUE;
std::string lockedPlace;
// Numbers the temporary files of this process; atomic, so that writes on different threads draw
// different numbers.
std::atomic<unsigned> temporaries{0};

bool MakeFolder(const std::string& place, std::string* error)
{
    // A folder that already exists is no error to create_directories, so this can run before each
    // write. On failure the reason goes to *error, which must not be null.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(Wide(place)), made);
    if (made) {
        *error = "cannot make " + place + ": " + made.message();
        return false;
    }
    return true;
}

// The game's own temporary names for an entry: "NAME.new-PID-N" (and "NAME.new" of earlier versions).
bool IsTemporaryOf(const std::wstring& file, const std::wstring& entry)
{
    // For the entry "save", the names "save.new" and "save.new-412-7" pass, while "save.newer",
    // "save.new-412" and "save.new-412-" do not.
    const std::wstring stem = entry + L".new";
    if (file.compare(0, stem.size(), stem) != 0) return false;
    if (file.size() == stem.size()) return true;
    if (file[stem.size()] != L'-') return false;
    int dashes = 0;
    bool digit = false;
    for (std::size_t i = stem.size() + 1; i < file.size(); ++i) {
        // The one dash allowed here must follow a digit, and clearing the flag makes the second
        // number need a digit of its own.
        if (file[i] == L'-' && digit && dashes == 0) {
            ++dashes;
            digit = false;
        } else if (file[i] >= L'0' && file[i] <= L'9') {
            digit = true;
        } else {
            return false;
        }
    }
    return dashes == 1 && digit;
}

ULONGLONG Seconds(const FILETIME& time)
{
    // FILETIME counts steps of 100 nanoseconds in two halves, so ten million of them make one
    // second; the fraction is dropped.
    return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000ULL;
}

// Temporary files a run left behind when it ended between creating and moving one. Only the
// holder of the lock writes; the age is a second guard against an earlier version still running.
void RemoveStaleTemporaries(const std::string& place, const std::vector<std::string>& entries)
{
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now = Seconds(nowTime);
    for (const std::string& entry : entries) {
        const std::wstring name = Wide(entry);
        WIN32_FIND_DATAW found{};
        // The wildcard takes in more than the game's own names; IsTemporaryOf narrows the matches
        // below before anything is deleted.
        const HANDLE search = FindFirstFileW((Path(place, entry) + L".new*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const DWORD attributes = found.dwFileAttributes;
            // In a do-while loop, continue goes on to the condition, so a skipped file still
            // advances the search.
            if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
            if (!IsTemporaryOf(found.cFileName, name)) continue;
            if (now - Seconds(found.ftLastWriteTime) < kStaleSeconds) continue;
            DeleteFileW((Wide(place) + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
}

}  // namespace

std::string DefaultStatePlace()
{
    // The override is taken as the whole path, with no folder of the game's added. An empty answer
    // from this function means that neither variable gave a place.
    const std::wstring override = Environment(L"QUORENTA_STATE_DIR");
    if (!override.empty()) return Utf8(override);
    const std::wstring local = Environment(L"LOCALAPPDATA");
    if (local.empty()) return {};
    return Utf8(local + L"\\Quorenta");
}

StateLock LockStatePlace(const std::string& place, const std::vector<std::string>& entries)
{
    // Asking again for the place already held changes nothing and sweeps nothing. Asking for
    // another gives up the old lock first, and it stays given up even if the new one cannot be
    // had.
    if (lockFile != INVALID_HANDLE_VALUE && lockedPlace == place) return StateLock::Held;
    UnlockStatePlace();
    std::string error;
    if (!MakeFolder(place, &error)) return StateLock::Failed;
    // Never through a reparse point; held until the process ends.
    const HANDLE file = CreateFileW(Path(place, "lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return StateLock::Failed;
    BY_HANDLE_FILE_INFORMATION info{};
    // Opened this way, a link shows its own attributes, so it is refused here instead of being
    // followed.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        CloseHandle(file);
        return StateLock::Failed;
    }
    OVERLAPPED at{};
    // Locks a single byte at offset zero, which Windows allows even in an empty file. The file was
    // opened with full sharing, so another holder shows up here, not as a failed open, and the
    // call answers at once instead of waiting.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        // Read before CloseHandle, which may change the last error.
        const DWORD code = GetLastError();
        CloseHandle(file);
        return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? StateLock::Elsewhere : StateLock::Failed;
    }
    // Recorded only once the lock is won, so the failures above leave no handle behind. The sweep
    // follows because it deletes files and must run under the lock.
    lockFile = file;
    lockedPlace = place;
    RemoveStaleTemporaries(place, entries);
    return StateLock::Held;
}

void UnlockStatePlace()
{
    if (lockFile == INVALID_HANDLE_VALUE) return;
    CloseHandle(lockFile);  // the lock goes with the handle
    lockFile = INVALID_HANDLE_VALUE;
    lockedPlace.clear();
}

StateRead ReadState(const std::string& place, const std::string& name, std::size_t limit, std::string* data,
                    std::string* why)
{
    std::string ignored;
    if (!why) why = &ignored;
    // The reparse point itself, not what it points to; a folder opens too, to be told apart.
    const HANDLE file = CreateFileW(Path(place, name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // An entry not yet written is an ordinary answer, so *why stays untouched.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return StateRead::Missing;
        *why = "error " + std::to_string(code);
        return StateRead::Unreadable;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        *why = "error " + std::to_string(GetLastError());
        CloseHandle(file);
        return StateRead::Unreadable;
    }
    // Links are tested before folders, since a link to a folder carries both attributes.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || GetFileType(file) != FILE_TYPE_DISK) {
        *why = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? "a link, not a file" : "a device, not a file";
        CloseHandle(file);
        return StateRead::NotAFile;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *why = "a folder, not a file";
        CloseHandle(file);
        return StateRead::Folder;
    }
    // The returns above leave the caller's data as it was. From here on it is replaced, and after
    // TooLarge or Unreadable it may hold just a part; only Read promises the whole file.
    data->clear();
    StateRead result = StateRead::Read;
    char buffer[4096];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            *why = "error " + std::to_string(GetLastError());
            result = StateRead::Unreadable;
            break;
        }
        if (n == 0) break;
        data->append(buffer, n);
        // Tested after appending, so data may pass the limit by up to one buffer: with a limit of
        // 5000, a long file stops at 8192 bytes. A file of exactly the limit is still read.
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
    const std::string folder = FolderOf(place, name);
    if (!MakeFolder(folder, error)) return false;
    const std::wstring path = Path(place, name);
    // A name of its own for every write: two writers never share a file, and CREATE_NEW never
    // opens anything already there, a reparse point planted by someone else least of all.
    const std::wstring stem = path + L".new-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD code = 0;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = stem + std::to_wstring(temporaries.fetch_add(1));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        code = GetLastError();
        // Only a name already taken is worth another number; a different error, such as a denied
        // folder, would come back each time.
        if (file == INVALID_HANDLE_VALUE && code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        *error = Reason("cannot make a file in " + folder, code);
        return false;
    }
    bool ok = true;
    // WriteFile takes a 32-bit length, so data goes in pieces of at most 1 MiB: 2.5 MiB takes
    // three writes if none falls short. A short write resumes where it ended, and one of zero
    // bytes counts as failure, or the loop would not end. Empty data still makes an empty file.
    for (std::size_t done = 0; ok && done < data.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        ok = WriteFile(file, data.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    // The contents must reach the disk before the move, or a power cut could leave the entry's
    // name on unfinished data.
    ok = ok && FlushFileBuffers(file);
    code = GetLastError();
    // Closed before the move or the delete: the file was opened without sharing, so both would
    // fail while the handle is open.
    CloseHandle(file);
    if (!ok) {
        *error = Reason("cannot write a file in " + folder, code);
        DeleteFileW(temporary.c_str());
        return false;
    }
    // The temporary file lies in the entry's own folder, so this is a rename within one volume,
    // not a copy. Until it succeeds the old entry stays in place.
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = Reason("cannot replace " + place + "\\" + name, GetLastError());
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool RemoveState(const std::string& place, const std::string& name, std::string* error)
{
    if (!DeleteFileW(Path(place, name).c_str())) {
        const DWORD code = GetLastError();
        // An entry already gone counts as removed.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            *error = Reason("cannot remove " + place + "\\" + name, code);
            return false;
        }
    }
    return true;
}

std::string SetStateAside(const std::string& place, const std::string& name)
{
    const std::wstring path = Path(place, name);
    // An earlier ".bad" file of the same entry is overwritten, so one is kept at most. An empty
    // answer means nothing was moved, as when the entry does not exist.
    if (!MoveFileExW(path.c_str(), (path + L".bad").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    return place + "\\" + name + ".bad";
}

std::vector<std::string> ListStateFolder(const std::string& place, const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code failed;
    // A folder that cannot be opened gives the end iterator, and so an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(Path(place, folder), failed)) {
        std::error_code kind;
        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) continue;
        const std::string name = Utf8(entry.path().filename().wstring());
        if (name.find(".new") != std::string::npos) continue;  // a write under way, or one a crash left
        // The bare file name, without the folder; a caller must put "folder/" before it to read
        // the entry. The order is whatever the file system gives.
        names.push_back(name);
    }
    return names;
}

bool StateKeepsPictures() { return true; }

// WriteStateAtomically waits for the disk, at its flush and again at the write-through move.
bool StateWritesAreQuick() { return false; }

}  // namespace kit
