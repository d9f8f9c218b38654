// Drawable images: loading, size, drawing at size and stretched, freeing.
//
// Each image keeps, per row, its runs of opaque and of partly transparent pixels, so
// drawing skips transparent stretches and copies opaque ones; and a copy of its pixels
// at the last brightness it was drawn with, so a dimmed picture costs a copy per frame.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "kit/draw/blend.h"
#include "kit/files/decoded_files.h"
#include "kit/draw/draw_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/system/handles.h"
#include "kit/draw/image_store.h"
#include "kit/kit.h"
#include "kit/draw/png_io.h"

namespace kit {

namespace {

struct Image {
    int width = 0;
    int height = 0;
    // Pixels and runs, shared by every image made from the same file.
    std::shared_ptr<const DecodedPng> body;
    std::vector<std::uint32_t> lit;
    std::uint32_t litKey = 0xFFFFFFFFu;   // brightness of `lit`; never a real key when unset
    std::uint32_t lastKey = 0xFFFFFFFFu;  // brightness of the last draw
};

std::unordered_map<int, std::unique_ptr<Image>>& Store()
{
    static std::unordered_map<int, std::unique_ptr<Image>> store;
    return store;
}

Image* Find(int handle)
{
    if (handle <= 0) return nullptr;
    auto& store = Store();
    const auto found = store.find(handle);
    return found == store.end() ? nullptr : found->second.get();
}

std::uint32_t BrightnessKey()
{
    const DrawState& state = CurrentDrawState();
    return (static_cast<std::uint32_t>(state.brightR) << 16) |
           (static_cast<std::uint32_t>(state.brightG) << 8) | static_cast<std::uint32_t>(state.brightB);
}

// The image's pixels under the current brightness, or null when they are better scaled
// on the fly: a brightness seen for the first time may be a fade that changes every
// frame, so the copy is only made once the same brightness comes twice in a row.
const std::uint32_t* LitPixels(Image* image)
{
    if (FullBrightness()) return image->body->pixels.data();
    const std::uint32_t key = BrightnessKey();
    if (image->litKey == key) return image->lit.data();
    const bool repeated = image->lastKey == key;
    image->lastKey = key;
    if (!repeated) return nullptr;
    const DrawState& state = CurrentDrawState();
    image->lit.resize(image->body->pixels.size());
    ScaleChannels(image->lit.data(), image->body->pixels.data(), image->body->pixels.size(), state.brightR,
                  state.brightG, state.brightB);
    image->litKey = key;
    return image->lit.data();
}

// Draws n source pixels of one run, scaling them by the brightness first when `scale`.
void DrawRun(std::uint32_t* dst, const std::uint32_t* src, int n, bool opaque, bool scale)
{
    if (!scale) {
        if (opaque) {
            SpanOpaque(dst, src, n);
        } else {
            SpanAlpha(dst, src, n);
        }
        return;
    }
    const DrawState& state = CurrentDrawState();
    if (opaque && (state.mode == KIT_BLEND_NONE || state.amount == 255) && state.mode != KIT_BLEND_ADD) {
        ScaleChannels(dst, src, static_cast<std::size_t>(n), state.brightR, state.brightG, state.brightB);
        return;
    }
    std::uint32_t buffer[256];
    for (int done = 0; done < n; done += 256) {
        const int count = std::min(256, n - done);
        ScaleChannels(buffer, src + done, static_cast<std::size_t>(count), state.brightR, state.brightG,
                      state.brightB);
        if (opaque) {
            SpanOpaque(dst + done, buffer, count);
        } else {
            SpanAlpha(dst + done, buffer, count);
        }
    }
}

}  // namespace

int NewImageFromPixels(std::vector<std::uint32_t> pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return -1;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return -1;
    auto body = std::make_shared<DecodedPng>();
    body->width = width;
    body->height = height;
    body->pixels = std::move(pixels);
    BuildRuns(body.get());
    return NewImageFromDecoded(std::move(body));
}

int NewImageFromDecoded(std::shared_ptr<const DecodedPng> body)
{
    auto image = std::make_unique<Image>();
    image->width = body->width;
    image->height = body->height;
    image->body = std::move(body);
    const int handle = NewHandle(HandleKind::Image);
    if (handle == -1) return -1;
    Store()[handle] = std::move(image);
    return handle;
}

int ImageCount() { return static_cast<int>(Store().size()); }

void FreeImage(int handle)
{
    auto& store = Store();
    const auto found = store.find(handle);
    if (found == store.end()) return;
    // The frame being recorded may still draw it at the present.
    if (RecordedDrawsWith(handle)) RetireAfterPresent(std::shared_ptr<Image>(std::move(found->second)));
    store.erase(found);
    ReleaseHandle(handle);
}

void FreeAllImages()
{
    for (const auto& entry : Store()) ReleaseHandle(entry.first);
    Store().clear();
}

}  // namespace kit

int KitImageFromFile(const char* path)
{
    const std::shared_ptr<const kit::DecodedPng> decoded = kit::LoadPngFile(path);
    if (!decoded) return -1;
    return kit::NewImageFromDecoded(decoded);
}

int KitImageSize(int image, int* width, int* height)
{
    const kit::Image* found = kit::Find(image);
    if (found == nullptr) return -1;
    if (width != nullptr) *width = found->width;
    if (height != nullptr) *height = found->height;
    return 0;
}

namespace kit {

void DrawImageAt(const void* image, int x, int y)
{
    Image* found = const_cast<Image*>(static_cast<const Image*>(image));
    const DrawState& state = CurrentDrawState();
    // Visible part in image coordinates.
    const long long left = std::max<long long>(0, static_cast<long long>(state.clipX1) - x);
    const long long right = std::min<long long>(found->width, static_cast<long long>(state.clipX2) - x);
    const long long top = std::max<long long>(0, static_cast<long long>(state.clipY1) - y);
    const long long bottom = std::min<long long>(found->height, static_cast<long long>(state.clipY2) - y);
    if (left >= right || top >= bottom) return;
    const std::uint32_t* lit = kit::LitPixels(found);
    const bool scale = lit == nullptr;
    const std::uint32_t* source = scale ? found->body->pixels.data() : lit;
    std::uint32_t* frame = kit::FramePixels();
    for (long long iy = top; iy < bottom; ++iy) {
        const std::uint32_t* srcRow = source + iy * found->width;
        const long long dstRow = (y + iy) * KIT_FRAME_SIZE + x;  // may lie left of the frame
        const int first = found->body->rowRuns[static_cast<std::size_t>(iy)];
        const int last = found->body->rowRuns[static_cast<std::size_t>(iy) + 1];
        for (int k = first; k < last; ++k) {
            const kit::PixelRun& run = found->body->runs[static_cast<std::size_t>(k)];
            const long long a = std::max<long long>(run.start, left);
            const long long b = std::min<long long>(run.end, right);
            if (a >= b) continue;
            // Offsets summed first: frame + dstRow alone may point before the frame.
            kit::DrawRun(frame + (dstRow + a), srcRow + a, static_cast<int>(b - a), run.opaque, scale);
        }
    }
}

void DrawImageStretchedAt(const void* image, int x1, int y1, int x2, int y2)
{
    Image* found = const_cast<Image*>(static_cast<const Image*>(image));
    const long long spanX = static_cast<long long>(x2) - x1;
    const long long spanY = static_cast<long long>(y2) - y1;
    if (spanX <= 0 || spanY <= 0) return;
    const kit::DrawState& state = kit::CurrentDrawState();
    const long long left = std::max<long long>(x1, state.clipX1);
    const long long right = std::min<long long>(x2, state.clipX2);
    const long long top = std::max<long long>(y1, state.clipY1);
    const long long bottom = std::min<long long>(y2, state.clipY2);
    if (left >= right || top >= bottom) return;
    const std::uint32_t* lit = kit::LitPixels(found);
    const bool scale = lit == nullptr;
    const std::uint32_t* source = scale ? found->body->pixels.data() : lit;
    std::uint32_t* frame = kit::FramePixels();
    const int n = static_cast<int>(right - left);
    // Centre sampling: destination pixel d takes source ((2 (d - x1) + 1) w) / (2 (x2 - x1)).
    int columns[KIT_FRAME_SIZE];
    for (int i = 0; i < n; ++i) {
        const long long dx = left + i - x1;
        columns[i] = static_cast<int>(((2 * dx + 1) * found->width) / (2 * spanX));
    }
    std::uint32_t row[KIT_FRAME_SIZE];
    for (long long dy = top; dy < bottom; ++dy) {
        const long long sy = ((2 * (dy - y1) + 1) * found->height) / (2 * spanY);
        const std::uint32_t* srcRow = source + sy * found->width;
        bool opaque = true;
        for (int i = 0; i < n; ++i) {
            row[i] = srcRow[columns[i]];
            opaque = opaque && (row[i] >> 24) == 255;
        }
        kit::DrawRun(frame + dy * KIT_FRAME_SIZE + left, row, n, opaque, scale);
    }
}

}  // namespace kit

int KitImageDraw(int x, int y, int image)
{
    kit::Image* found = kit::Find(image);
    if (found == nullptr) return -1;
    if (kit::Recording()) {
        kit::RecordDraw(kit::DrawKind::Image, {x, y, 0, 0, 0, 0, 0}, 0, image, found,
                        kit::ClippedBounds(x, y, static_cast<long long>(x) + found->width,
                                           static_cast<long long>(y) + found->height));
        return 0;
    }
    kit::DrawImageAt(found, x, y);
    return 0;
}

int KitImageDrawStretched(int x1, int y1, int x2, int y2, int image)
{
    kit::Image* found = kit::Find(image);
    if (found == nullptr) return -1;
    if (kit::Recording()) {
        kit::RecordDraw(kit::DrawKind::ImageStretched, {x1, y1, x2, y2, 0, 0, 0}, 0, image, found,
                        kit::ClippedBounds(x1, y1, x2, y2));
        return 0;
    }
    kit::DrawImageStretchedAt(found, x1, y1, x2, y2);
    return 0;
}
