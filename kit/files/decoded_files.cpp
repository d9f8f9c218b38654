// PNG and WAV files decoded once: a cache checked against the file on disk, filled ahead of need by one worker thread.
#include "kit/files/decoded_files.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "kit/draw/png_io.h"
#include "kit/platform/file_stamp.h"
#include "kit/platform/worker_thread.h"
#include "kit/sound/wav.h"
#include "kit/state.h"

namespace kit {
namespace {

// Keeps decoded PNG and WAV files in one map keyed by kind and path, shared by the callers and one
// worker thread. An entry goes from Queued to Decoding to Ready; whoever sets Decoding does the
// work in DecodeClaimed with the lock released, while others who want that file wait on
// `finished`. StartPrefetch queues what it finds under res and the worker runs through the queue,
// but LoadFile may claim a queued file first. Results are held as pointers to const void, and the
// Kind in the key tells which type to cast back to.
enum class Kind { Png, Wav };
using Key = std::pair<Kind, std::string>;

std::shared_ptr<const DecodedPng> DecodePng(const std::string& path)
{
    auto decoded = std::make_shared<DecodedPng>();
    if (!ReadPng(path.c_str(), &decoded->pixels, &decoded->width, &decoded->height, &decoded->hasAlpha)) {
        return nullptr;
    }
    // Done before the result is shared, since it is const from then on.
    BuildRuns(decoded.get());
    return decoded;
}

// The whole file in large reads (a byte-at-a-time stream cost milliseconds on a music file);
// no size is trusted in advance, so a directory or a growing file cannot mislead it.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    bytes->clear();
    for (;;) {
        const std::size_t at = bytes->size();
        // Grows by a full chunk, then trims to what came: 100000 bytes arrive as 65536 and 34464,
        // and the short read ends the loop.
        bytes->resize(at + kChunk);
        const std::size_t got = std::fread(bytes->data() + at, 1, kChunk, file);
        bytes->resize(at + got);
        if (got < kChunk) break;
    }
    // A short read means either the end or an error; only this tells them apart, and it must be
    // asked before closing.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::shared_ptr<const DecodedWav> DecodeWavFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes)) return nullptr;
    auto decoded = std::make_shared<DecodedWav>();
    if (!DecodeWav(bytes.data(), bytes.size(), &decoded->rate, &decoded->samples)) return nullptr;
    return decoded;
}

std::shared_ptr<const void> Decode(const Key& key)
{
    if (key.first == Kind::Png) return DecodePng(key.second);
    return DecodeWavFile(key.second);
}

enum class State { Queued, Decoding, Ready };

// Ready with a null `decoded` records a failed decode, which is not tried again until the file's
// stamp changes.
struct Entry {
    State state = State::Queued;
    FileStamp stamp;  // as decoded: a file changed on disk since is decoded again
    std::shared_ptr<const void> decoded;
};

// Guards files, queue and stopping. It is not held while a file is read or decoded.
std::mutex mutex;
std::condition_variable finished;
std::map<Key, Entry> files;
std::deque<Key> queue;
bool stopping = false;
WorkerThread worker;

// Decodes an entry this thread has claimed (state Decoding), outside the lock.
std::shared_ptr<const void> DecodeClaimed(std::unique_lock<std::mutex>& lock, const Key& key)
{
    lock.unlock();
    // Taken before decoding: if the file changes meanwhile, the older stamp will not match and the
    // next load decodes again.
    FileStamp stamp = StampOf(key.second);
    std::shared_ptr<const void> decoded = Decode(key);
    lock.lock();
    // Looked up again after the unlocked stretch. The entry is still there, as StopPrefetch erases
    // only Queued ones.
    Entry& entry = files[key];
    entry.stamp = stamp;
    entry.decoded = decoded;
    entry.state = State::Ready;
    // Wakes every waiter, whichever file it wants; each one checks its own entry again.
    finished.notify_all();
    return decoded;
}

void WorkThrough()
{
    std::unique_lock lock(mutex);
    while (!stopping && !queue.empty()) {
        const Key key = queue.front();
        queue.pop_front();
        Entry& entry = files[key];
        if (entry.state != State::Queued) continue;  // the game asked first and took it
        entry.state = State::Decoding;
        // Comes back with the lock held, as the loop condition needs.
        DecodeClaimed(lock, key);
    }
}

}  // namespace

// Alphas 0, 255, 255, 128, 0 give the runs [1, 3) opaque and [3, 4) not opaque; the transparent
// ends belong to no run.
void BuildRuns(DecodedPng* image)
{
    image->runs.clear();
    // One more than the rows, so that the last row also has an end to read.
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
                // Stops without consuming the pixel, so the outer loop either skips it or starts
                // the next run there.
                if (b == 0 || (b == 255) != opaque) break;
                ++x;
            }
            image->runs.push_back(PixelRun{start, x, opaque});
        }
    }
    image->rowRuns[static_cast<std::size_t>(image->height)] = static_cast<int>(image->runs.size());
}

namespace {

// Null when no files come late; not owned here.
LateFiles* lateFiles = nullptr;

std::shared_ptr<const void> LoadFile(Kind kind, const char* path)
{
    if (path == nullptr) return nullptr;
    // Waits before the stamp is taken, so the stamp is that of the arrived file, and without the
    // lock, which the StoreDecoded functions need.
    if (FileComing(path)) lateFiles->WaitFor(path);
    // The path counts as spelled: two spellings of one file make two entries.
    const Key key(kind, path);
    const FileStamp now = StampOf(key.second);
    std::unique_lock lock(mutex);
    for (;;) {
        auto it = files.find(key);
        if (it == files.end()) break;
        Entry& entry = it->second;
        if (entry.state == State::Decoding) {
            // Gives up the lock while waiting, so the entry is looked up afresh afterwards.
            finished.wait(lock);
            continue;
        }
        if (entry.state == State::Ready && entry.stamp == now) return entry.decoded;
        break;  // queued, or changed on disk since: decode it here and now
    }
    // Claims the file under the same lock as the check, so no two threads decode it at once.
    // Callers holding an outdated result keep it alive through their own pointer.
    files[key].state = State::Decoding;
    return DecodeClaimed(lock, key);
}

}  // namespace

void SetLateFiles(LateFiles* files) { lateFiles = files; }

bool FileComing(const char* path) { return lateFiles != nullptr && path != nullptr && lateFiles->Coming(path); }

bool FileThere(const char* path)
{
    if (path == nullptr) return false;
    // A file still on its way counts as there, without waiting for it.
    if (FileComing(path)) return true;
    // With an error code the check returns false on failure instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

namespace {

void Store(Kind kind, const char* path, std::shared_ptr<const void> decoded)
{
    if (path == nullptr || !decoded) return;
    const Key key(kind, path);
    const FileStamp stamp = StampOf(key.second);
    std::unique_lock lock(mutex);
    // May take over a Queued entry; the worker then finds it Ready and passes over it.
    Entry& entry = files[key];
    if (entry.state == State::Decoding) return;  // someone else is at it
    entry.stamp = stamp;
    entry.decoded = std::move(decoded);
    entry.state = State::Ready;
}

}  // namespace

void StoreDecodedPng(const char* path, std::shared_ptr<DecodedPng> decoded) { Store(Kind::Png, path, std::move(decoded)); }

void StoreDecodedWav(const char* path, std::shared_ptr<DecodedWav> decoded) { Store(Kind::Wav, path, std::move(decoded)); }

std::shared_ptr<const DecodedPng> LoadPngFile(const char* path)
{
    return std::static_pointer_cast<const DecodedPng>(LoadFile(Kind::Png, path));
}

std::shared_ptr<const DecodedWav> LoadWavFile(const char* path)
{
    return std::static_pointer_cast<const DecodedWav>(LoadFile(Kind::Wav, path));
}

void StartPrefetch()
{
    if (!WorkerThread::Available()) return;
    std::unique_lock lock(mutex);
    if (worker.Running()) return;
    // Pictures first: the menus want them soonest.
    std::vector<Key> keys;
    std::error_code error;
    // A missing res directory sets the error and leaves the loop with nothing queued.
    for (std::filesystem::recursive_directory_iterator it("res", error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::filesystem::path extension = it->path().extension();
        if (extension == ".png") keys.emplace_back(Kind::Png, it->path().string());
        if (extension == ".wav") keys.emplace_back(Kind::Wav, it->path().string());
    }
    // Keys compare by Kind first, and Png is declared before Wav.
    std::sort(keys.begin(), keys.end());
    for (const Key& key : keys) {
        // Files already loaded or stored are left as they are.
        if (files.count(key) == 0) {
            files[key].state = State::Queued;
            queue.push_back(key);
        }
    }
    if (queue.empty()) return;
    // An earlier StopPrefetch leaves this true, which would end the new worker at once.
    stopping = false;
    worker.Start(WorkThrough);
}

void StopPrefetch()
{
    {
        std::unique_lock lock(mutex);
        if (!worker.Running()) return;
        stopping = true;
        // Files never started are decoded on demand later.
        for (const Key& key : queue) {
            auto it = files.find(key);
            // Erased so that a later StartPrefetch, which skips known keys, can queue them again.
            if (it != files.end() && it->second.state == State::Queued) files.erase(it);
        }
        queue.clear();
    }
    // Joined after the lock is released: the worker needs it to store the file in hand, and
    // holding it here would block both for good.
    worker.Join();
}

}  // namespace kit
