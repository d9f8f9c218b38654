// The store on Linux: files in $XDG_STATE_HOME/quorenta, each replaced by a temporary file of its own, fsync, rename and fsync of the folder.
#include "kit/platform/state_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace kit {
namespace {

// A temporary file older than this at start is left from a run that ended before renaming it;
// one of a live writer is a few milliseconds old.
constexpr std::time_t kStaleSeconds = 60;

std::string Path(const std::string& place, const std::string& name) { return place + "/" + name; }

// The folder an entry lives in: the store's own, or the one its name leads with.
std::string FolderOf(const std::string& place, const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? place : Path(place, name.substr(0, slash));
}

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

int lockFd = -1;
std::string lockedPlace;
std::atomic<unsigned> temporaries{0};

// The folder and its parents; only the store's own folder is private to the player.
bool MakeFolder(const std::string& folder, std::string* error)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), slash == std::string::npos ? 0700 : 0755) != 0 && errno != EEXIST) {
            *error = Reason("cannot make " + part);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

bool WriteAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A file's creation, renaming or removal is only on disk once its folder is.
void SyncFolder(const std::string& place)
{
    const int folder = open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

// The game's own temporary names for an entry: "NAME.new-PID-N" (and "NAME.new" of earlier versions).
bool IsTemporaryOf(const char* file, const std::string& entry)
{
    const std::string stem = entry + ".new";
    if (std::strncmp(file, stem.c_str(), stem.size()) != 0) return false;
    const char* rest = file + stem.size();
    if (*rest == '\0') return true;
    if (*rest++ != '-') return false;
    int dashes = 0;
    bool digit = false;
    for (; *rest; ++rest) {
        if (*rest == '-' && digit && dashes == 0) {
            ++dashes;
            digit = false;
        } else if (*rest >= '0' && *rest <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return dashes == 1 && digit;
}

// Temporary files a run left behind when it ended between creating and renaming one. Only the
// holder of the lock writes, so none of these is being written now; the age is a second guard
// (an earlier version of the game, which took no lock, may still be running).
void RemoveStaleTemporaries(const std::string& place, const std::vector<std::string>& entries)
{
    DIR* folder = opendir(place.c_str());
    if (!folder) return;
    const std::time_t now = std::time(nullptr);
    bool removed = false;
    while (const dirent* entry = readdir(folder)) {
        bool ours = false;
        for (const std::string& name : entries) ours |= IsTemporaryOf(entry->d_name, name);
        if (!ours) continue;
        struct stat info {};
        if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < kStaleSeconds) continue;
        removed |= unlinkat(dirfd(folder), entry->d_name, 0) == 0;
    }
    closedir(folder);
    if (removed) SyncFolder(place);
}

}  // namespace

std::string DefaultStatePlace()
{
    if (const char* dir = std::getenv("QUORENTA_STATE_DIR"); dir && *dir) return dir;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        return std::string(state) + "/quorenta";
    }
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/state/quorenta";
    return {};
}

StateLock LockStatePlace(const std::string& place, const std::vector<std::string>& entries)
{
    if (lockFd >= 0 && lockedPlace == place) return StateLock::Held;
    UnlockStatePlace();
    std::string error;
    if (!MakeFolder(place, &error)) return StateLock::Failed;
    // Never through a link, never blocking on a FIFO planted there; held until the process ends.
    const int fd = open(Path(place, "lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return StateLock::Failed;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return StateLock::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool elsewhere = errno == EWOULDBLOCK;
        close(fd);
        return elsewhere ? StateLock::Elsewhere : StateLock::Failed;
    }
    lockFd = fd;
    lockedPlace = place;
    RemoveStaleTemporaries(place, entries);
    return StateLock::Held;
}

void UnlockStatePlace()
{
    if (lockFd < 0) return;
    close(lockFd);  // the lock goes with the last descriptor
    lockFd = -1;
    lockedPlace.clear();
}

StateRead ReadState(const std::string& place, const std::string& name, std::size_t limit, std::string* data,
                    std::string* why)
{
    std::string ignored;
    if (!why) why = &ignored;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; O_NOFOLLOW: a link is not
    // the game's own file, whatever it points to.
    const int fd = open(Path(place, name).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return StateRead::Missing;
        if (errno == ELOOP) {
            *why = "a link, not a file";
            return StateRead::NotAFile;
        }
        *why = std::strerror(errno);
        return StateRead::Unreadable;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        *why = std::strerror(errno);
        close(fd);
        return StateRead::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        if (S_ISDIR(info.st_mode)) {
            *why = "a folder, not a file";
            return StateRead::Folder;
        }
        *why = S_ISFIFO(info.st_mode) ? "a FIFO, not a file" : S_ISSOCK(info.st_mode) ? "a socket, not a file"
                                                                                       : "a device, not a file";
        return StateRead::NotAFile;
    }
    data->clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            close(fd);
            return StateRead::Unreadable;
        }
        if (n == 0) break;
        data->append(buffer, static_cast<std::size_t>(n));
        if (data->size() > limit) {
            close(fd);
            return StateRead::TooLarge;
        }
    }
    close(fd);
    return StateRead::Read;
}

bool WriteStateAtomically(const std::string& place, const std::string& name, const std::string& data,
                          std::string* error)
{
    const std::string folder = FolderOf(place, name);
    if (!MakeFolder(folder, error)) return false;
    const std::string path = Path(place, name);
    // A name of its own for every write: two writers never share a file, and O_EXCL | O_NOFOLLOW
    // never opens anything already there, a link planted by someone else least of all.
    const std::string stem = path + ".new-" + std::to_string(getpid()) + "-";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + std::to_string(temporaries.fetch_add(1));
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *error = Reason("cannot make a file in " + folder);
        return false;
    }
    if (!WriteAll(fd, data) || fsync(fd) != 0) {
        *error = Reason("cannot write a file in " + folder);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    close(fd);
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        *error = Reason("cannot replace " + path);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is only on disk once the folder is.
    SyncFolder(folder);
    return true;
}

bool RemoveState(const std::string& place, const std::string& name, std::string* error)
{
    const std::string path = Path(place, name);
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        *error = Reason("cannot remove " + path);
        return false;
    }
    SyncFolder(FolderOf(place, name));
    return true;
}

std::string SetStateAside(const std::string& place, const std::string& name)
{
    const std::string path = Path(place, name);
    const std::string aside = path + ".bad";
    if (rename(path.c_str(), aside.c_str()) != 0) return {};
    return aside;
}

std::vector<std::string> ListStateFolder(const std::string& place, const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(Path(place, folder).c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        struct stat info {};
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        if (std::strstr(entry->d_name, ".new")) continue;  // a write under way, or one a crash left
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

bool StateKeepsPictures() { return true; }

bool StateWritesAreQuick() { return false; }

}  // namespace kit
