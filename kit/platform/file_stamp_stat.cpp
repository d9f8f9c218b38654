// File stamps from the C library's stat(), on every platform; the write time to the nanosecond where the system keeps it.
#include "kit/platform/file_stamp.h"

#include <sys/stat.h>

namespace kit {

namespace {

// glibc and musl keep the write time's nanoseconds in st_mtim; Windows' C library has seconds only.
template <typename Info>
long long WriteNanoseconds(const Info& info)
{
    if constexpr (requires { info.st_mtim.tv_nsec; }) {
        return static_cast<long long>(info.st_mtim.tv_nsec);
    } else {
        return 0;
    }
}

}  // namespace

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<unsigned long long>(info.st_size);
    stamp.seconds = static_cast<long long>(info.st_mtime);
    stamp.nanoseconds = WriteNanoseconds(info);
    return stamp;
}

}  // namespace kit
