// The player's own picture files on their way into the game: the platform's chooser answers, and
// files dropped on the window, in the order they came. The chooser may answer on a thread of its own.
#include "kit/input/input.h"
#include "kit/kit.h"
#include "kit/platform/backend.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

namespace kit {
namespace {

std::mutex filesLock;
std::deque<std::string> files;

}  // namespace

void FeedPictureFile(std::string path)
{
    const std::lock_guard<std::mutex> hold(filesLock);
    files.push_back(std::move(path));
}

bool TakePictureFile(std::string* path)
{
    const std::lock_guard<std::mutex> hold(filesLock);
    if (files.empty()) return false;
    *path = std::move(files.front());
    files.pop_front();
    return true;
}

bool PictureFileWaiting(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(filesLock);
    return std::find(files.begin(), files.end(), path) != files.end();
}

}  // namespace kit

int KitChoosePicture(const char* title)
{
    if (!title || !kit::HasBackend()) return -1;
    return kit::CurrentBackend().ChoosePicture(title) ? 0 : -1;
}

int KitTakePictureFile(char* path, int size)
{
    if (!path || size <= 0) return 0;
    std::string next;
    if (!kit::TakePictureFile(&next)) return 0;
    // A path that does not fit is dropped, never cut short into another file's name.
    if (next.size() + 1 > static_cast<std::size_t>(size)) return 0;
    std::memcpy(path, next.c_str(), next.size() + 1);
    return 1;
}
