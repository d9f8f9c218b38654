// Change tracking: recording each frame's drawing calls, finding the tiles they change, drawing only those.
#include "kit/draw/frame_changes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/draw/draw_internal.h"

namespace kit {
namespace {

constexpr int kTile = 16;
constexpr int kTilesAcross = KIT_FRAME_SIZE / kTile;
constexpr int kTileCount = kTilesAcross * kTilesAcross;
static_assert(KIT_FRAME_SIZE % kTile == 0);

// Everything one call's pixels depend on, besides what its handle names. All 32-bit fields,
// so equal calls are equal bytes.
struct CallKey {
    DrawKind kind;
    std::int32_t mode, amount, brightR, brightG, brightB;
    std::int32_t clipX1, clipY1, clipX2, clipY2;
    DrawArgs args;
    std::uint32_t colour;
    std::int32_t handle;
    std::uint32_t textLength;
    bool operator==(const CallKey&) const = default;
};
static_assert(sizeof(CallKey) == 20 * 4, "no padding in a call's key");

struct Call {
    CallKey key;
    std::uint32_t textStart;
    FrameRect bounds;
    const void* resource;
    std::uint64_t hash;
};

// One frame's calls, and for each tile the calls that touch it, in order.
struct FrameCalls {
    std::vector<Call> calls;
    std::string text;
    std::vector<std::uint32_t> tileStart;  // tile t's calls: tileCalls[tileStart[t] .. tileStart[t + 1])
    std::vector<std::uint32_t> tileCalls;

    void Clear()
    {
        calls.clear();
        text.clear();
    }
    std::string_view TextOf(const Call& call) const
    {
        return std::string_view(text).substr(call.textStart, call.key.textLength);
    }
    // A frame that begins with a clear draws every pixel from nothing but its calls.
    bool Based() const { return !calls.empty() && calls.front().key.kind == DrawKind::Clear; }
};

bool enabled = true;
bool active = false;
bool suspended = false;
FrameCalls current;
FrameCalls previous;
// Tiles whose pixels are what `previous`'s calls draw there; the others must be drawn again.
std::vector<std::uint8_t> known(kTileCount, 0);
std::vector<std::shared_ptr<void>> retired;
std::vector<FrameRect> changed;

std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

bool SameCall(const FrameCalls& a, const Call& x, const FrameCalls& b, const Call& y)
{
    return x.hash == y.hash && x.key == y.key && a.TextOf(x) == b.TextOf(y);
}

void TileRange(const FrameRect& r, int* tx0, int* ty0, int* tx1, int* ty1)
{
    *tx0 = r.x / kTile;
    *ty0 = r.y / kTile;
    *tx1 = (r.x + r.w - 1) / kTile;
    *ty1 = (r.y + r.h - 1) / kTile;
}

void BuildTileLists(FrameCalls* frame)
{
    frame->tileStart.assign(kTileCount + 1, 0);
    for (const Call& call : frame->calls) {
        int tx0, ty0, tx1, ty1;
        TileRange(call.bounds, &tx0, &ty0, &tx1, &ty1);
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) ++frame->tileStart[static_cast<std::size_t>(ty * kTilesAcross + tx) + 1];
    }
    for (int t = 0; t < kTileCount; ++t) frame->tileStart[t + 1] += frame->tileStart[t];
    frame->tileCalls.resize(frame->tileStart[kTileCount]);
    std::vector<std::uint32_t> fill(frame->tileStart.begin(), frame->tileStart.end() - 1);
    for (std::uint32_t i = 0; i < frame->calls.size(); ++i) {
        int tx0, ty0, tx1, ty1;
        TileRange(frame->calls[i].bounds, &tx0, &ty0, &tx1, &ty1);
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) frame->tileCalls[fill[static_cast<std::size_t>(ty * kTilesAcross + tx)]++] = i;
    }
}

// Numbers every call of both frames so that equal calls, and only they, share a number.
void NumberCalls(std::vector<std::uint32_t>* oldNumbers, std::vector<std::uint32_t>* newNumbers)
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash;  // previous frame's calls by hash
    byHash.reserve(previous.calls.size());
    for (std::uint32_t j = 0; j < previous.calls.size(); ++j) byHash.emplace_back(previous.calls[j].hash, j);
    std::sort(byHash.begin(), byHash.end());
    // The first of each group of equal calls in the previous frame gives the group its number.
    auto find = [&](const FrameCalls& frame, const Call& call) -> std::int64_t {
        auto it = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(call.hash, std::uint32_t{0}));
        for (; it != byHash.end() && it->first == call.hash; ++it) {
            if (SameCall(frame, call, previous, previous.calls[it->second])) return it->second;
        }
        return -1;
    };
    oldNumbers->resize(previous.calls.size());
    for (std::uint32_t j = 0; j < previous.calls.size(); ++j) {
        (*oldNumbers)[j] = static_cast<std::uint32_t>(find(previous, previous.calls[j]));
    }
    newNumbers->resize(current.calls.size());
    const auto fresh = static_cast<std::uint32_t>(previous.calls.size());
    for (std::uint32_t i = 0; i < current.calls.size(); ++i) {
        const std::int64_t match = find(current, current.calls[i]);
        (*newNumbers)[i] = match >= 0 ? (*oldNumbers)[static_cast<std::size_t>(match)] : fresh + i;
    }
}

// The dirty tiles as rectangles: runs along each row, joined with the run above when equal.
void CollectRects(const std::vector<std::uint8_t>& dirty, bool wholeRows)
{
    changed.clear();
    std::vector<std::size_t> open;  // rectangles ending on the row above
    for (int ty = 0; ty < kTilesAcross; ++ty) {
        std::vector<std::size_t> next;
        int tx = 0;
        while (tx < kTilesAcross) {
            if (!dirty[static_cast<std::size_t>(ty * kTilesAcross + tx)]) {
                ++tx;
                continue;
            }
            int end = tx + 1;
            if (wholeRows) {
                for (int k = end; k < kTilesAcross; ++k)
                    if (dirty[static_cast<std::size_t>(ty * kTilesAcross + k)]) end = k + 1;
            } else {
                while (end < kTilesAcross && dirty[static_cast<std::size_t>(ty * kTilesAcross + end)]) ++end;
            }
            const FrameRect run{tx * kTile, ty * kTile, (end - tx) * kTile, kTile};
            bool joined = false;
            for (std::size_t k : open) {
                FrameRect& above = changed[k];
                if (above.x == run.x && above.w == run.w && above.y + above.h == run.y) {
                    above.h += kTile;
                    next.push_back(k);
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                changed.push_back(run);
                next.push_back(changed.size() - 1);
            }
            tx = end;
        }
        open.swap(next);
    }
}

FrameRect Intersect(const FrameRect& a, const FrameRect& b)
{
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    if (x0 >= x1 || y0 >= y1) return FrameRect{};
    return FrameRect{x0, y0, x1 - x0, y1 - y0};
}

// Draws every call of the frame inside the changed rectangles, each under its own state.
void DrawChanged()
{
    const DrawState live = CurrentDrawState();
    for (const Call& call : current.calls) {
        for (const FrameRect& rect : changed) {
            const FrameRect area = Intersect(call.bounds, rect);
            if (area.w == 0) continue;
            DrawState state = live;
            state.mode = call.key.mode;
            state.amount = call.key.amount;
            state.brightR = call.key.brightR;
            state.brightG = call.key.brightG;
            state.brightB = call.key.brightB;
            state.clipX1 = std::max(call.key.clipX1, rect.x);
            state.clipY1 = std::max(call.key.clipY1, rect.y);
            state.clipX2 = std::min(call.key.clipX2, rect.x + rect.w);
            state.clipY2 = std::min(call.key.clipY2, rect.y + rect.h);
            SetDrawState(state);
            DrawRecorded(call.key.kind, call.key.args, call.key.colour, call.resource, current.TextOf(call), area);
        }
    }
    SetDrawState(live);
}

}  // namespace

bool Recording() { return active && !suspended; }

bool TrackingChanges() { return active; }

void RecordDraw(DrawKind kind, const DrawArgs& args, std::uint32_t colour, int handle, const void* resource,
                FrameRect bounds, std::string_view text)
{
    if (bounds.w <= 0 || bounds.h <= 0) return;
    // A clear wipes out everything drawn before it in the frame.
    if (kind == DrawKind::Clear) current.Clear();
    // A clear ignores blend, brightness and clip: they take no part in what it draws.
    DrawState state = CurrentDrawState();
    if (kind == DrawKind::Clear) state = DrawState{};
    Call call{};
    call.key.kind = kind;
    call.key.mode = state.mode;
    call.key.amount = state.amount;
    call.key.brightR = state.brightR;
    call.key.brightG = state.brightG;
    call.key.brightB = state.brightB;
    call.key.clipX1 = state.clipX1;
    call.key.clipY1 = state.clipY1;
    call.key.clipX2 = state.clipX2;
    call.key.clipY2 = state.clipY2;
    call.key.args = args;
    call.key.colour = colour;
    call.key.handle = handle;
    call.key.textLength = static_cast<std::uint32_t>(text.size());
    call.textStart = static_cast<std::uint32_t>(current.text.size());
    current.text.append(text);
    current.text.push_back('\0');  // text is read as far as its terminator, as the caller's was
    call.bounds = bounds;
    call.resource = resource;
    call.hash = HashBytes(HashBytes(0xcbf29ce484222325ull, &call.key, sizeof call.key), text.data(), text.size());
    current.calls.push_back(call);
}

// The usual idle frame: the very calls of the last frame, over a frame they drew whole.
bool SameAsLastFrame()
{
    if (!current.Based() || current.calls.size() != previous.calls.size()) return false;
    if (std::find(known.begin(), known.end(), 0) != known.end()) return false;
    for (std::size_t i = 0; i < current.calls.size(); ++i) {
        if (!SameCall(current, current.calls[i], previous, previous.calls[i])) return false;
    }
    return true;
}

std::span<const FrameRect> DrawFrameChanges()
{
    changed.clear();
    if (SameAsLastFrame()) {
        current.Clear();  // `previous` and its tile lists still describe the frame
        retired.clear();
        return changed;
    }
    BuildTileLists(&current);
    std::vector<std::uint32_t> oldNumbers;
    std::vector<std::uint32_t> newNumbers;
    NumberCalls(&oldNumbers, &newNumbers);

    const bool based = current.Based();
    std::vector<std::uint8_t> dirty(kTileCount, 0);
    int dirtyCount = 0;
    for (int t = 0; t < kTileCount; ++t) {
        const std::uint32_t n0 = current.tileStart[t];
        const std::uint32_t n1 = current.tileStart[t + 1];
        if (n0 == n1) continue;  // nothing drawn here: the pixels stay
        bool same = based && known[t];
        if (same) {
            const std::uint32_t o0 = previous.tileStart[t];
            same = previous.tileStart[t + 1] - o0 == n1 - n0;
            for (std::uint32_t k = 0; same && k < n1 - n0; ++k) {
                same = newNumbers[current.tileCalls[n0 + k]] == oldNumbers[previous.tileCalls[o0 + k]];
            }
        }
        if (!same) {
            dirty[t] = 1;
            ++dirtyCount;
        }
    }
    CollectRects(dirty, false);
    if (changed.size() > static_cast<std::size_t>(kMaxChangedRects)) CollectRects(dirty, true);
    if (dirtyCount > 0) DrawChanged();

    // Without a clear at its start, a tile's pixels depend on what was there before.
    std::fill(known.begin(), known.end(), based ? 1 : 0);
    std::swap(previous, current);
    current.Clear();
    retired.clear();
    return changed;
}

bool RecordedDrawsWith(int handle)
{
    if (!active) return false;
    for (const Call& call : current.calls)
        if (call.key.handle == handle) return true;
    return false;
}

void RetireAfterPresent(std::shared_ptr<void> object) { retired.push_back(std::move(object)); }

void ForgetFrameChanges() { std::fill(known.begin(), known.end(), 0); }

void StartChangeTracking()
{
    current.Clear();
    previous.Clear();
    retired.clear();
    ForgetFrameChanges();
    const char* all = std::getenv("QUORENTA_REDRAW_ALL");
    active = enabled && !(all && std::strcmp(all, "1") == 0);
}

void StopChangeTracking()
{
    active = false;
    current.Clear();
    previous.Clear();
    retired.clear();
    ForgetFrameChanges();
}

void SetChangeTracking(bool on) { enabled = on; }

DrawImmediately::DrawImmediately() : was_(suspended) { suspended = true; }
DrawImmediately::~DrawImmediately()
{
    suspended = was_;
    ForgetFrameChanges();  // the frame now holds pixels no recorded call explains
}

}  // namespace kit
