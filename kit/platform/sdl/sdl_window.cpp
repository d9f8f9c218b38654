// The SDL2 window: a resizable window at the desktop's scale, the frame shown in it directly or letterboxed.
#include "kit/platform/sdl/sdl_window.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/platform/sdl/desktop.h"
#include "kit/platform/sdl/scale_smooth.h"

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

namespace kit {
namespace {

struct Letterbox {
    double scale = 1.0;
    double left = 0.0;
    double top = 0.0;
};

Letterbox Fit(int width, int height)
{
    Letterbox box;
    box.scale = std::max(1e-6, std::min(width / 640.0, height / 640.0));
    box.left = (width - 640.0 * box.scale) / 2.0;
    box.top = (height - 640.0 * box.scale) / 2.0;
    return box;
}

int FramePixel(double value)
{
    const double floored = std::floor(value);
    return static_cast<int>(std::clamp(floored, -1e9, 1e9));
}

// The window icon, from the desktop icon built into the game.
void SetWindowIcon(SDL_Window* window)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPngSize)) return;
    image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: SDL's BGRA32
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(image.width),
                                                           static_cast<int>(image.height), 32,
                                                           static_cast<int>(image.width) * 4, SDL_PIXELFORMAT_BGRA32);
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

// The window at the scale the desktop asks for (150 %: 960 x 960), smooth-scaled; where the
// desktop names no scale, whole multiples of 640 from the screen's own density, so that pixels
// stay square and sharp. Never larger than the usable screen (smaller than 640 only on a
// screen too small for it).
int WindowSide(int display)
{
    int side = 640;
    if (const float scaled = DesktopDpi(display); scaled > 0.0f) {
        side = std::max(640, static_cast<int>(std::lround(640.0f * scaled / 96.0f)));
    } else {
        float ddpi = 0.0f;
        if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0.0f)) ddpi = 0.0f;
        side = 640 * std::max(1, static_cast<int>(ddpi / 96.0f));
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const int room = std::min(usable.w, usable.h);
        while (side > 640 && side > room && side % 640 == 0) side -= 640;
        if (side > room) side = std::max(160, room);
    }
    return side;
}

// The usual case: a 640 x 640 window whose surface takes the frame's pixels as they are.
bool IsDirect(const SDL_Surface* surface)
{
    return surface->w == 640 && surface->h == 640 && surface->format->format == SDL_PIXELFORMAT_XRGB8888;
}

bool SmoothScalable(const SDL_Surface* surface, const SDL_Rect& target)
{
    const Uint32 format = surface->format->format;
    return (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) && target.x >= 0 &&
           target.y >= 0 && target.w > 0 && target.h > 0 && target.x + target.w <= surface->w &&
           target.y + target.h <= surface->h;
}

}  // namespace

bool SdlWindow::Open(const char* caption, std::string* error)
{
    // The window surface is the cheapest way to show a software frame; a GL
    // renderer on a software GL costs a good part of a core under X servers without GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // One close press must be one request, not a window close plus a quit event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A windowed puzzle has no reason to ask the desktop to stop compositing.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("SDL2 could not start its video: ") + SDL_GetError();
        return false;
    }
    videoUp_ = true;
    // With no display SDL2 falls back to drivers that show nothing; the game would then
    // run unseen for ever. Only take them when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        *error = "no display to show a window on (is DISPLAY or WAYLAND_DISPLAY set?)";
        return false;
    }
    const int side = WindowSide(0);
    openedSide_ = side;
    window_ = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, side, side,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        *error = std::string("SDL2 could not open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 160);
    SetWindowIcon(window_);
    AttachDisplay(window_);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 640, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!frame_) {
        *error = std::string("SDL2 could not make the frame surface: ") + SDL_GetError();
        return false;
    }
    // The window surface (memory shared with the X server) made and shown once now, blank,
    // as a new window shows; in the first frame making and first showing it took 20-35 ms.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        std::memset(surface->pixels, 0, static_cast<std::size_t>(surface->pitch) * surface->h);
        SDL_UpdateWindowSurface(window_);
    }
    return true;
}

void SdlWindow::Close()
{
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = nullptr;
    DetachDisplay();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    lastPixels_ = nullptr;
    SettleDisplay();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoUp_ = false;
}

void SdlWindow::SetCaption(const char* utf8)
{
    if (window_) SDL_SetWindowTitle(window_, utf8);
}

bool SdlWindow::Present(const std::uint32_t* pixels, std::span<const FrameRect> changed)
{
    if (!window_) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (surface != shownSurface_ || surface->w != shownWidth_ || surface->h != shownHeight_) {
        wholeNext_ = true;  // a new or resized window surface holds nothing of the frame yet
    }
    lastPixels_ = pixels;
    const FrameRect whole{0, 0, 640, 640};
    if (wholeNext_) changed = std::span<const FrameRect>(&whole, 1);
    if (changed.empty()) return true;
    return Show(surface, pixels, changed);
}

void SdlWindow::Repaint()
{
    if (!window_ || !lastPixels_) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const FrameRect whole{0, 0, 640, 640};
    Show(surface, lastPixels_, std::span<const FrameRect>(&whole, 1));
}

bool SdlWindow::Show(SDL_Surface* surface, const std::uint32_t* pixels, std::span<const FrameRect> changed)
{
    const bool shown =
        IsDirect(surface) ? PresentDirect(surface, pixels, changed) : PresentLetterboxed(surface, pixels);
    if (!shown) return false;
    wholeNext_ = false;
    shownSurface_ = surface;
    shownWidth_ = surface->w;
    shownHeight_ = surface->h;
    return true;
}

bool SdlWindow::SetFullscreen(bool on)
{
    if (!window_ || SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    wholeNext_ = true;
    return true;
}

void SdlWindow::FitToDisplay(int display)
{
    if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != openedSide_ || h != openedSide_) return;
    const int side = WindowSide(display);
    if (side == openedSide_) return;
    openedSide_ = side;
    SDL_SetWindowSize(window_, side, side);
}

void SdlWindow::ToFrame(double wx, double wy, int* x, int* y) const
{
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Letterbox box = Fit(ww, wh);
    *x = FramePixel((wx - box.left) / box.scale);
    *y = FramePixel((wy - box.top) / box.scale);
}

void SdlWindow::FractionToFrame(float fx, float fy, int* x, int* y) const
{
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Letterbox box = Fit(ww, wh);
    *x = FramePixel((fx * ww - box.left) / box.scale);
    *y = FramePixel((fy * wh - box.top) / box.scale);
}

// Copies only the changed rectangles straight into the window surface and sends only them.
bool SdlWindow::PresentDirect(SDL_Surface* surface, const std::uint32_t* pixels, std::span<const FrameRect> changed)
{
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* to = static_cast<std::uint8_t*>(surface->pixels);
    SDL_Rect rects[kMaxChangedRects];
    int count = 0;
    for (const FrameRect& r : changed) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * surface->pitch + r.x * 4,
                        pixels + static_cast<std::ptrdiff_t>(y) * 640 + r.x, static_cast<std::size_t>(r.w) * 4);
        }
        if (count < kMaxChangedRects) rects[count++] = SDL_Rect{r.x, r.y, r.w, r.h};
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (changed.size() > static_cast<std::size_t>(kMaxChangedRects)) {
        return SDL_UpdateWindowSurface(window_) == 0;
    }
    return SDL_UpdateWindowSurfaceRects(window_, rects, count) == 0;
}

// Any other window size: the whole frame, scaled to fit and centred on black.
bool SdlWindow::PresentLetterboxed(SDL_Surface* surface, const std::uint32_t* pixels)
{
    std::memcpy(frame_->pixels, pixels, 640 * 640 * 4);
    const Letterbox box = Fit(surface->w, surface->h);
    SDL_Rect target{static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                    static_cast<int>(std::lround(640 * box.scale)), static_cast<int>(std::lround(640 * box.scale))};
    if (target.w != surface->w || target.h != surface->h) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    if (target.w == 640 && target.h == 640) {
        SDL_BlitSurface(frame_, nullptr, surface, &target);
    } else if (target.w % 640 == 0 && target.h == target.w) {
        SDL_BlitScaled(frame_, nullptr, surface, &target);  // whole multiples stay crisp
    } else if (SmoothScalable(surface, target)) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        ScaleSmooth(pixels,
                    static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(target.y) * surface->pitch +
                        target.x * 4,
                    surface->pitch, target.w, target.h);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        SDL_BlitScaled(frame_, nullptr, surface, &target);
    }
    return SDL_UpdateWindowSurface(window_) == 0;
}

}  // namespace kit
