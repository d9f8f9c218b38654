// Soft images: pixels in memory that the game reads and writes, and images made from them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/files/decoded_files.h"
#include "kit/system/handles.h"
#include "kit/draw/image_store.h"
#include "kit/kit.h"
#include "kit/draw/png_io.h"
#include "kit/platform/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KIT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KIT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KIT_POISON(p, n) ((void)(p), (void)(n))
#define KIT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kit {

namespace {

// New soft images take their pixels from 2 MiB-aligned blocks (of huge pages where the system
// has them) that are kept once touched. A game makes dozens of small soft images in one frame; from the general heap
// each page would be a separate fault on fresh memory, which costs milliseconds on some systems.
class PixelArena {
public:
    static constexpr std::size_t kBlock = std::size_t{2} << 20;

    // Maps and touches the first block ahead of need, so the first game's pieces find it ready.
    void Reserve()
    {
        if (!blocks_.empty()) return;
        int block = -1;
        if (Allocate(1, &block) == nullptr) return;
        KIT_UNPOISON(blocks_[0].base, blocks_[0].size);
        std::memset(blocks_[0].base, 0, blocks_[0].size);
        Release(block);
    }

    // Storage for `count` pixels, or null when no block can be had; `block` names its block.
    std::uint32_t* Allocate(std::size_t count, int* block)
    {
        const std::size_t bytes = RoundUp(count * sizeof(std::uint32_t), 64);
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            Block& b = blocks_[i];
            if (b.size - b.used >= bytes) return Take(i, bytes, block);
        }
        const std::size_t size = RoundUp(bytes, kBlock);
        char* base = MapBlock(size, kBlock);
        if (base == nullptr) return nullptr;
        KIT_POISON(base, size);  // the sanitizer sees only what has been handed out
        const Block fresh{base, size, 0, 0};
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            if (blocks_[i].base == nullptr) {
                blocks_[i] = fresh;
                return Take(i, bytes, block);
            }
        }
        blocks_.push_back(fresh);
        return Take(blocks_.size() - 1, bytes, block);
    }

    void Release(int block)
    {
        Block& b = blocks_[static_cast<std::size_t>(block)];
        if (--b.live > 0) return;
        b.used = 0;
        KIT_POISON(b.base, b.size);
        // Empty blocks beyond what a game uses go back to the system.
        std::size_t kept = 0;
        for (const Block& other : blocks_)
            if (other.live == 0) kept += other.size;
        if (kept > kKeep && blocks_.size() > 1) {
            FreeBlock(b.base, b.size);
            b.size = 0;  // stays as an empty slot so block numbers keep their meaning
            b.base = nullptr;
        }
    }

private:
    struct Block {
        char* base;
        std::size_t size;
        std::size_t used;
        int live;
    };
    static constexpr std::size_t kKeep = std::size_t{8} << 20;

    static std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

    std::uint32_t* Take(std::size_t i, std::size_t bytes, int* block)
    {
        Block& b = blocks_[i];
        auto* pixels = reinterpret_cast<std::uint32_t*>(b.base + b.used);
        KIT_UNPOISON(pixels, bytes);
        b.used += bytes;
        ++b.live;
        *block = static_cast<int>(i);
        return pixels;
    }

    std::vector<Block> blocks_;
};

// Never destroyed: soft images still alive at exit release into it from the store's destructor.
PixelArena& Arena()
{
    static PixelArena* const arena = new PixelArena;
    return *arena;
}

struct SoftImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = true;  // without an alpha channel every pixel reads as alpha 255
    const std::uint32_t* pixels = nullptr;  // 0xAARRGGBB; in `file`, in `loaded` or in the arena's block `block`
    std::uint32_t* own = nullptr;           // `pixels` once they are this image's own to write
    std::shared_ptr<const DecodedPng> file;  // a loaded picture is shared with its file's decoding until written
    std::vector<std::uint32_t> loaded;
    int block = -1;

    SoftImage() = default;
    SoftImage(const SoftImage&) = delete;
    SoftImage& operator=(const SoftImage&) = delete;
    ~SoftImage()
    {
        if (block >= 0) Arena().Release(block);
    }
    std::size_t Count() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    // Pixels to write, copied from the file's decoding on the first write.
    std::uint32_t* Writable()
    {
        if (own == nullptr) {
            loaded.assign(pixels, pixels + Count());
            own = loaded.data();
            pixels = own;
            file.reset();
        }
        return own;
    }
};

std::unordered_map<int, std::unique_ptr<SoftImage>>& Store()
{
    static std::unordered_map<int, std::unique_ptr<SoftImage>> store;
    return store;
}

// The last handle looked up: preparing a game's pieces writes pixels one call at a time.
int lastHandle = -1;
SoftImage* lastImage = nullptr;

SoftImage* Find(int handle)
{
    if (handle <= 0) return nullptr;
    if (handle == lastHandle) return lastImage;
    auto& store = Store();
    const auto found = store.find(handle);
    if (found == store.end()) return nullptr;
    lastHandle = handle;
    lastImage = found->second.get();
    return lastImage;
}

void Forget()
{
    lastHandle = -1;
    lastImage = nullptr;
}

int Add(std::unique_ptr<SoftImage> soft)
{
    const int handle = NewHandle(HandleKind::SoftImage);
    if (handle == -1) return -1;
    Store()[handle] = std::move(soft);
    return handle;
}

}  // namespace

void ReserveSoftImagePixels() { Arena().Reserve(); }

void FreeSoftImage(int handle)
{
    Forget();
    if (Store().erase(handle) > 0) ReleaseHandle(handle);
}

}  // namespace kit

int KitSoftImageFromFile(const char* path)
{
    auto soft = std::make_unique<kit::SoftImage>();
    const std::shared_ptr<const kit::DecodedPng> decoded = kit::LoadPngFile(path);
    if (!decoded) return -1;
    soft->width = decoded->width;
    soft->height = decoded->height;
    soft->hasAlpha = decoded->hasAlpha;
    soft->pixels = decoded->pixels.data();
    soft->file = decoded;
    return kit::Add(std::move(soft));
}

int KitSoftImageNew(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kit::kMaxImageSide || height > kit::kMaxImageSide)
        return -1;
    auto soft = std::make_unique<kit::SoftImage>();
    soft->width = width;
    soft->height = height;
    soft->own = kit::Arena().Allocate(soft->Count(), &soft->block);
    if (soft->own == nullptr) {
        soft->loaded.assign(soft->Count(), 0u);
        soft->own = soft->loaded.data();
    } else {
        // Contents are defined, so that pieces cut from a picture smaller than they are stay the same.
        std::memset(soft->own, 0, soft->Count() * sizeof(std::uint32_t));
    }
    soft->pixels = soft->own;
    return kit::Add(std::move(soft));
}

int KitSoftImageCopyRect(int sx, int sy, int w, int h, int src, int dx, int dy, int dst)
{
    kit::SoftImage* from = kit::Find(src);
    kit::SoftImage* to = kit::Find(dst);
    if (from == nullptr || to == nullptr) return -1;
    // Offsets i, j inside the rectangle whose source and destination pixels both exist.
    const long long i0 = std::max({0LL, -static_cast<long long>(sx), -static_cast<long long>(dx)});
    const long long i1 = std::min({static_cast<long long>(w), static_cast<long long>(from->width) - sx,
                                   static_cast<long long>(to->width) - dx});
    const long long j0 = std::max({0LL, -static_cast<long long>(sy), -static_cast<long long>(dy)});
    const long long j1 = std::min({static_cast<long long>(h), static_cast<long long>(from->height) - sy,
                                   static_cast<long long>(to->height) - dy});
    if (i0 >= i1 || j0 >= j1) return 0;
    const std::size_t n = static_cast<std::size_t>(i1 - i0);
    std::uint32_t* const target = to->Writable();  // first: `from` may be `to`
    const std::uint32_t forced = from->hasAlpha && to->hasAlpha ? 0u : 0xFF000000u;
    std::vector<std::uint32_t> row(n);  // a row at a time, so copying within one image is safe
    // Rows in the order that never overwrites a row still to be read.
    const bool upward = from == to && dy > sy;
    for (long long k = 0; k < j1 - j0; ++k) {
        const long long j = upward ? j1 - 1 - k : j0 + k;
        const std::uint32_t* s = from->pixels + (sy + j) * from->width + (sx + i0);
        std::copy(s, s + n, row.begin());
        std::uint32_t* d = target + (dy + j) * to->width + (dx + i0);
        for (std::size_t i = 0; i < n; ++i) d[i] = row[i] | forced;
    }
    return 0;
}

int KitSoftImagePutPixel(int soft, int x, int y, int r, int g, int b, int a)
{
    kit::SoftImage* image = kit::Find(soft);
    if (image == nullptr) return -1;
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    const std::uint32_t alpha = image->hasAlpha ? static_cast<std::uint32_t>(a & 0xFF) : 255u;
    image->Writable()[static_cast<std::size_t>(y) * image->width + x] =
        (alpha << 24) | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
        (static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
    return 0;
}

int KitImageFromSoftImage(int soft)
{
    const kit::SoftImage* image = kit::Find(soft);
    if (image == nullptr) return -1;
    return kit::NewImageFromPixels(std::vector<std::uint32_t>(image->pixels, image->pixels + image->Count()),
                                   image->width, image->height);
}

int KitSoftImageFree(int soft)
{
    if (kit::Find(soft) == nullptr) return -1;
    kit::FreeSoftImage(soft);
    return 0;
}

int KitSoftImageFreeAll()
{
    kit::Forget();
    for (const auto& entry : kit::Store()) kit::ReleaseHandle(entry.first);
    kit::Store().clear();
    return 0;
}
