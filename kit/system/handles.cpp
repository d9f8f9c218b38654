// Handle numbers for every kind of kit object, and KitHandleFree's dispatch by kind.
#include "kit/system/handles.h"

#include <climits>
#include <mutex>
#include <unordered_map>

#include "kit/kit.h"

namespace kit {

namespace {

struct HandleTable {
    std::mutex lock;
    int next = 1;  // one counter for all kinds, so a number is never handed out twice
    std::unordered_map<int, HandleKind> live;
    int counts[4] = {0, 0, 0, 0};
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

int KindIndex(HandleKind kind) { return static_cast<int>(kind); }

}  // namespace

int NewHandle(HandleKind kind)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.next == INT_MAX) return -1;  // numbers exhausted: never wrap into reuse
    const int handle = table.next++;
    table.live.emplace(handle, kind);
    ++table.counts[KindIndex(kind)];
    return handle;
}

bool IsLive(int handle, HandleKind kind)
{
    if (handle <= 0) return false;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.live.find(handle);
    return found != table.live.end() && found->second == kind;
}

void ReleaseHandle(int handle)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.live.find(handle);
    if (found == table.live.end()) return;
    --table.counts[KindIndex(found->second)];
    table.live.erase(found);
}

int LiveHandleCount(HandleKind kind)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.counts[KindIndex(kind)];
}

namespace {

bool KindOf(int handle, HandleKind* kind)
{
    if (handle <= 0) return false;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.live.find(handle);
    if (found == table.live.end()) return false;
    *kind = found->second;
    return true;
}

}  // namespace

}  // namespace kit

int KitHandleFree(int handle)
{
    kit::HandleKind kind;
    if (!kit::KindOf(handle, &kind)) return -1;
    switch (kind) {
    case kit::HandleKind::Image: kit::FreeImage(handle); break;
    case kit::HandleKind::SoftImage: kit::FreeSoftImage(handle); break;
    case kit::HandleKind::Font: kit::FreeFont(handle); break;
    case kit::HandleKind::Sound: kit::FreeSound(handle); break;
    }
    // Each kind's release normally returns the number itself; make sure it is gone.
    kit::ReleaseHandle(handle);
    return 0;
}
