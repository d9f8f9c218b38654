// The store on Linux: files in $XDG_STATE_HOME/quorenta, each replaced by write, fsync, rename and fsync of the folder.
#include "kit/platform/state_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kit {
namespace {

std::string Path(const std::string& place, const std::string& name) { return place + "/" + name; }

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The folder and its parents; only the store's own folder is private to the player.
bool MakeFolder(const std::string& folder, std::string* error)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), slash == std::string::npos ? 0700 : 0755) != 0 && errno != EEXIST) {
            *error = Reason(("cannot make " + part).c_str());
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
        if (n <= 0) return false;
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

StateRead ReadState(const std::string& place, const std::string& name, std::size_t limit, std::string* data)
{
    const int fd = open(Path(place, name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? StateRead::Missing : StateRead::Failed;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return StateRead::Failed;
    }
    data->clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return StateRead::Failed;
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
    if (!MakeFolder(place, error)) return false;
    const std::string path = Path(place, name);
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = Reason(("cannot write " + temporary).c_str());
        return false;
    }
    if (!WriteAll(fd, data) || fsync(fd) != 0) {
        *error = Reason(("cannot write " + temporary).c_str());
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    close(fd);
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        *error = Reason(("cannot replace " + path).c_str());
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is only on disk once the folder is.
    SyncFolder(place);
    return true;
}

bool RemoveState(const std::string& place, const std::string& name, std::string* error)
{
    const std::string path = Path(place, name);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        *error = Reason(("cannot remove " + path).c_str());
        return false;
    }
    SyncFolder(place);
    return true;
}

std::string SetStateAside(const std::string& place, const std::string& name)
{
    const std::string path = Path(place, name);
    const std::string aside = path + ".bad";
    if (rename(path.c_str(), aside.c_str()) != 0) return {};
    return aside;
}

bool StateWritesAreQuick() { return false; }

}  // namespace kit
