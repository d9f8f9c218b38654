// The import of one own picture off the frame, on the kit's worker thread where there is one.
#include "kit/picture/picture_import_job.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "kit/draw/png_io.h"
#include "kit/files/decoded_files.h"
#include "kit/platform/backend.h"
#include "kit/platform/state_store.h"
#include "kit/platform/worker_thread.h"

namespace kit {
namespace {

std::mutex jobLock;
std::string jobFile;
std::string jobPlace;
PictureImportResult jobResult;
bool jobStarted = false;
std::atomic<bool> jobDone{false};

WorkerThread& Worker()
{
    static WorkerThread worker;
    return worker;
}

// The picture's pixels go into the kit's cache under its path, so that drawing it never decodes on
// the frame and a picture the store could not keep still loads.
void Provide(const std::string& path, const std::vector<std::uint8_t>& png)
{
    PngStream stream;
    auto decoded = std::make_shared<DecodedPng>();
    if (!stream.Feed(png.data(), png.size()) || !stream.Done() ||
        !stream.Take(&decoded->pixels, &decoded->width, &decoded->height, &decoded->hasAlpha)) {
        return;
    }
    BuildRuns(decoded.get());
    StoreDecodedPng(path.c_str(), std::move(decoded));
}

void Work()
{
    std::string file;
    std::string place;
    {
        const std::lock_guard<std::mutex> hold(jobLock);
        file = jobFile;
        place = jobPlace;
    }
    PictureImportResult result;
    result.picture = ImportPictureFile(file);
    if (result.picture.refusal == PictureRefusal::None) {
        const std::string& name = result.picture.name;
        if (!place.empty()) {
            const std::string data(result.picture.png.begin(), result.picture.png.end());
            result.stored = WriteStateAtomically(place, PictureEntry(name), data, &result.storeError);
        }
        // After the write: the cache's entry then matches the file on disk.
        Provide(PicturePath(place, name), result.picture.png);
        result.picture.png.clear();
        result.picture.png.shrink_to_fit();
    }
    const std::lock_guard<std::mutex> hold(jobLock);
    jobResult = std::move(result);
    jobDone = true;
}

}  // namespace

bool StartPictureImport(const std::string& file, const std::string& place)
{
    if (jobStarted) return false;
    {
        const std::lock_guard<std::mutex> hold(jobLock);
        jobFile = file;
        jobPlace = place;
    }
    jobStarted = true;
    jobDone = false;
    if (WorkerThread::Available()) {
        Worker().Start(&Work);
    } else {
        Work();
    }
    return true;
}

bool PictureImportRunning() { return jobStarted; }

bool TakePictureImport(PictureImportResult* out)
{
    if (!jobStarted) return false;
    const bool wait = HasBackend() && CurrentBackend().WaitsForWork();
    if (!jobDone && !wait) return false;
    if (Worker().Running()) Worker().Join();
    const std::lock_guard<std::mutex> hold(jobLock);
    *out = std::move(jobResult);
    jobResult = PictureImportResult{};
    jobStarted = false;
    return true;
}

void FinishPictureImport()
{
    if (WorkerThread::Available() && Worker().Running()) Worker().Join();
    jobStarted = false;
}

}  // namespace kit
