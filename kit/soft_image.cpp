// Soft images: pixels in memory that the game reads and writes, and images made from them.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/handles.h"
#include "kit/image_store.h"
#include "kit/kit.h"
#include "kit/png_io.h"

namespace kit {

namespace {

struct SoftImage {
    int width = 0;
    int height = 0;
    // KitSoftImagePutPixel and KitSoftImageCopyRect keep this true by writing alpha 255 into such
    // an image.
    bool hasAlpha = true;  // without an alpha channel every pixel reads as alpha 255
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
};

std::unordered_map<int, std::unique_ptr<SoftImage>>& Store()
{
    static std::unordered_map<int, std::unique_ptr<SoftImage>> store;
    return store;
}

// The pointer is borrowed from the store and dies when the handle is freed.
SoftImage* Find(int handle)
{
    if (handle <= 0) return nullptr;
    auto& store = Store();
    const auto found = store.find(handle);
    return found == store.end() ? nullptr : found->second.get();
}

// Takes ownership; when no handle is to be had, the image is destroyed on return and the caller
// gets -1.
int Add(std::unique_ptr<SoftImage> soft)
{
    const int handle = NewHandle(HandleKind::SoftImage);
    if (handle == -1) return -1;
    Store()[handle] = std::move(soft);
    return handle;
}

}  // namespace

// Releases the handle only if an image was really erased, so an unknown or already freed handle
// changes nothing.
void FreeSoftImage(int handle)
{
    if (Store().erase(handle) > 0) ReleaseHandle(handle);
}

}  // namespace kit

int KitSoftImageFromFile(const char* path)
{
    auto soft = std::make_unique<kit::SoftImage>();
    if (!kit::ReadPng(path, &soft->pixels, &soft->width, &soft->height, &soft->hasAlpha)) return -1;
    return kit::Add(std::move(soft));
}

int KitSoftImageNew(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kit::kMaxImageSide || height > kit::kMaxImageSide)
        return -1;
    auto soft = std::make_unique<kit::SoftImage>();
    soft->width = width;
    soft->height = height;
    // All zero means fully transparent black, and hasAlpha keeps its default of true.
    soft->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    return kit::Add(std::move(soft));
}

// Copies the part of the rectangle that lies inside both images, replacing pixels without
// blending. Returns -1 only for a handle that is not found.
int KitSoftImageCopyRect(int sx, int sy, int w, int h, int src, int dx, int dy, int dst)
{
    kit::SoftImage* from = kit::Find(src);
    kit::SoftImage* to = kit::Find(dst);
    if (from == nullptr || to == nullptr) return -1;
    // Offsets i, j inside the rectangle whose source and destination pixels both exist.
    const long long i0 = std::max({0LL, -static_cast<long long>(sx), -static_cast<long long>(dx)});
    // With sx -2, dx 3, w 10, a source 5 wide and a destination 10 wide, i runs from 2 to 7:
    // source columns 0 to 4 land on 5 to 9. The long long arithmetic keeps extreme int offsets
    // from overflowing.
    const long long i1 = std::min({static_cast<long long>(w), static_cast<long long>(from->width) - sx,
                                   static_cast<long long>(to->width) - dx});
    const long long j0 = std::max({0LL, -static_cast<long long>(sy), -static_cast<long long>(dy)});
    const long long j1 = std::min({static_cast<long long>(h), static_cast<long long>(from->height) - sy,
                                   static_cast<long long>(to->height) - dy});
    // Nothing overlaps, or w or h is zero or negative; that counts as success.
    if (i0 >= i1 || j0 >= j1) return 0;
    const std::size_t n = static_cast<std::size_t>(i1 - i0);
    // If either image lacks alpha, the copied pixels are made opaque: the source reads as 255, or
    // the destination must hold 255.
    const std::uint32_t forced = from->hasAlpha && to->hasAlpha ? 0u : 0xFF000000u;
    std::vector<std::uint32_t> row(n);  // a row at a time, so copying within one image is safe
    // Rows in the order that never overwrites a row still to be read.
    const bool upward = from == to && dy > sy;
    // Moving rows 0 to 2 down by one within an image copies row 2 first, then 1, then 0; starting
    // from row 0 would overwrite row 1 before it was read.
    for (long long k = 0; k < j1 - j0; ++k) {
        const long long j = upward ? j1 - 1 - k : j0 + k;
        const std::uint32_t* s = from->pixels.data() + (sy + j) * from->width + (sx + i0);
        std::copy(s, s + n, row.begin());
        std::uint32_t* d = to->pixels.data() + (dy + j) * to->width + (dx + i0);
        for (std::size_t i = 0; i < n; ++i) d[i] = row[i] | forced;
    }
    return 0;
}

// A point outside the image is ignored and returns 0. Components keep their low eight bits rather
// than being clamped, so 256 becomes 0 and -1 becomes 255.
int KitSoftImagePutPixel(int soft, int x, int y, int r, int g, int b, int a)
{
    kit::SoftImage* image = kit::Find(soft);
    if (image == nullptr) return -1;
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    const std::uint32_t alpha = image->hasAlpha ? static_cast<std::uint32_t>(a & 0xFF) : 255u;
    image->pixels[static_cast<std::size_t>(y) * image->width + x] =
        (alpha << 24) | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
        (static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
    return 0;
}

// The soft image stays in the store, so it still has to be freed on its own.
int KitImageFromSoftImage(int soft)
{
    const kit::SoftImage* image = kit::Find(soft);
    if (image == nullptr) return -1;
    return kit::NewImageFromPixels(image->pixels, image->width, image->height);
}

int KitSoftImageFree(int soft)
{
    if (kit::Find(soft) == nullptr) return -1;
    kit::FreeSoftImage(soft);
    return 0;
}

int KitSoftImageFreeAll()
{
    // Handles are released while the keys still exist. Calling FreeSoftImage here would erase
    // entries from the map this loop is walking.
    for (const auto& entry : kit::Store()) kit::ReleaseHandle(entry.first);
    kit::Store().clear();
    return 0;
}
