// PNG files decoded once: a cache checked against the file on disk, filled ahead of need by one worker thread.
#include "kit/png_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "kit/png_io.h"

#if defined(QUORENTA_NO_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
// Without threads StartPngPrefetch and StopPngPrefetch do nothing, and each file is decoded inside
// the LoadPngFile call that asks for it.
#define KIT_THREADS 0
#else
#define KIT_THREADS 1
#include <thread>
#endif

namespace kit {
namespace {

// What identifies a file's contents cheaply: a changed file is decoded again.
struct Stamp {
    // Stays false when stat fails. Two such stamps compare equal, so a missing file's failed
    // decode is kept as an answer too, until the file appears.
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path)
{
    Stamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<unsigned long long>(info.st_size);
#if defined(__linux__)
    stamp.seconds = info.st_mtim.tv_sec;
    stamp.nanoseconds = info.st_mtim.tv_nsec;
#else
    // Only whole seconds are read here; nanoseconds stays 0 on both sides of a comparison.
    stamp.seconds = static_cast<long long>(info.st_mtime);
#endif
    return stamp;
}

std::shared_ptr<const DecodedPng> Decode(const std::string& path)
{
    auto decoded = std::make_shared<DecodedPng>();
    if (!ReadPng(path.c_str(), &decoded->pixels, &decoded->width, &decoded->height, &decoded->hasAlpha)) {
        return nullptr;
    }
    BuildRuns(decoded.get());
    return decoded;
}

// Queued entries may be claimed by the worker or by LoadPngFile, whichever takes the mutex first.
// The claimer sets Decoding, which makes others wait, and DecodeClaimed sets Ready.
enum class State { Queued, Decoding, Ready };

struct Entry {
    State state = State::Queued;
    Stamp stamp;
    // Null in a Ready entry means the decode failed. Callers share ownership, so replacing this
    // pointer leaves a picture already handed out intact.
    std::shared_ptr<const DecodedPng> decoded;
};

// Guards files, queue, stopping and worker; it is let go while a file is being read and decoded.
std::mutex mutex;
std::condition_variable finished;
std::map<std::string, Entry> files;
std::deque<std::string> queue;
#if KIT_THREADS
bool stopping = false;
// Must be joined through StopPngPrefetch before the program's statics are destroyed, since
// destroying a joinable std::thread ends the process.
std::thread worker;
#endif

// Decodes an entry this thread has claimed (state Decoding), outside the lock.
std::shared_ptr<const DecodedPng> DecodeClaimed(std::unique_lock<std::mutex>& lock, const std::string& path)
{
    lock.unlock();
    // Taken before the decode: if the file changes meanwhile, the stored stamp is the older one
    // and the next load decodes again.
    Stamp stamp = StampOf(path);
    std::shared_ptr<const DecodedPng> decoded = Decode(path);
    lock.lock();
    Entry& entry = files[path];
    entry.stamp = stamp;
    entry.decoded = decoded;
    entry.state = State::Ready;
    // Waiters for different paths share this one condition, so all are woken and each checks its
    // own entry.
    finished.notify_all();
    return decoded;
}

#if KIT_THREADS
void WorkThrough()
{
    std::unique_lock lock(mutex);
    // The lock is held here at every test, as DecodeClaimed returns with it taken again. A stop
    // therefore takes effect between files, not in the middle of one.
    while (!stopping && !queue.empty()) {
        const std::string path = queue.front();
        queue.pop_front();
        Entry& entry = files[path];
        if (entry.state != State::Queued) continue;  // the game asked first and took it
        entry.state = State::Decoding;
        DecodeClaimed(lock, path);
    }
}
#endif

}  // namespace

// Splits each row into half-open runs of opaque or partly transparent pixels, leaving out alpha 0.
// Row y owns runs rowRuns[y] up to, not including, rowRuns[y + 1]. Alphas 0, 255, 255, 128, 0 give
// {1, 3, true} and {3, 4, false}.
void BuildRuns(DecodedPng* image)
{
    image->runs.clear();
    image->rowRuns.assign(static_cast<std::size_t>(image->height) + 1, 0);
    for (int y = 0; y < image->height; ++y) {
        image->rowRuns[static_cast<std::size_t>(y)] = static_cast<int>(image->runs.size());
        const std::uint32_t* row = image->pixels.data() + static_cast<std::size_t>(y) * image->width;
        int x = 0;
        while (x < image->width) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool opaque = a == 255;
            const int start = x;
            while (x < image->width) {
                const std::uint32_t b = row[x] >> 24;
                if (b == 0 || (b == 255) != opaque) break;
                ++x;
            }
            image->runs.push_back(PixelRun{start, x, opaque});
        }
    }
    // The extra last element closes the last row's range, so no row needs a special case.
    image->rowRuns[static_cast<std::size_t>(image->height)] = static_cast<int>(image->runs.size());
}

std::shared_ptr<const DecodedPng> LoadPngFile(const char* path)
{
    if (path == nullptr) return nullptr;
    const std::string key(path);
    const Stamp now = StampOf(key);
    std::unique_lock lock(mutex);
    for (;;) {
        // Looked up afresh after each wait, because the lock was free meanwhile and the entry may
        // have changed.
        auto it = files.find(key);
        if (it == files.end()) break;
        Entry& entry = it->second;
        if (entry.state == State::Decoding) {
            finished.wait(lock);
            continue;
        }
        if (entry.state == State::Ready && entry.stamp == now) return entry.decoded;
        break;  // queued, or changed on disk since: decode it here and now
    }
    // Claimed before the lock is let go, so the worker skips this path if it is still in the
    // queue.
    files[key].state = State::Decoding;
    return DecodeClaimed(lock, key);
}

void StartPngPrefetch()
{
#if KIT_THREADS
    std::unique_lock lock(mutex);
    // A worker that has run out of files still counts as joinable, so a new scan needs
    // StopPngPrefetch first.
    if (worker.joinable()) return;
    std::vector<std::string> paths;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it("res", error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".png") paths.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the decoding order the same on each run.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        if (files.count(path) == 0) {
            files[path].state = State::Queued;
            queue.push_back(path);
        }
    }
    if (queue.empty()) return;
    stopping = false;
    worker = std::thread(WorkThrough);
#endif
}

void StopPngPrefetch()
{
#if KIT_THREADS
    {
        std::unique_lock lock(mutex);
        if (!worker.joinable()) return;
        stopping = true;
        // Files never started are decoded on demand later.
        for (const std::string& path : queue) {
            // A path still in the queue may have been taken by LoadPngFile; its entry is then
            // Decoding or Ready and must stay.
            auto it = files.find(path);
            if (it != files.end() && it->second.state == State::Queued) files.erase(it);
        }
        queue.clear();
    }
    // Joined outside the lock, because the worker needs the mutex to store its last result and
    // leave.
    worker.join();
#endif
}

}  // namespace kit
