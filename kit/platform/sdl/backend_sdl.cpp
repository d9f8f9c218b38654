// The window backend on SDL2: a resizable letterboxed window, mouse, audio device, message boxes, pacing.
#include <SDL.h>
#include <SDL_syswm.h>
#include <png.h>
#ifndef _WIN32
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <vector>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <span>
#include <thread>

#include "kit/platform/backend.h"
#include "kit/system/frame_times.h"
#include "kit/input/input.h"
#include "kit/kit.h"

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);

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

#ifndef _WIN32
// A lost X connection ends the program at once, with a message and status 1. Xlib's own
// handler calls exit(), whose clean-up would then run into the audio thread and SDL's calls
// on the dead display.
int DisplayLost(void*)
{
    static const char text[] = "quorenta: the connection to the display was lost\n";
    [[maybe_unused]] const auto written = write(2, text, sizeof text - 1);
    _exit(1);
}

void HandleLostDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using IoHandler = int (*)(void*);
    using SetIoHandler = IoHandler (*)(IoHandler);
    if (auto set = reinterpret_cast<SetIoHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(&DisplayLost);
    dlclose(x11);
}
#else
// Windows has no X connection to lose.
void HandleLostDisplay() {}
#endif

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(_WIN32)
// A window destroyed from outside (xdotool windowclose, a window manager's kill): requests
// on it fail, and Xlib's default handler would end the program with status 1. The game
// ends as for a closed window instead.
std::atomic<unsigned long> ourWindow{0};
std::atomic<bool> windowDestroyed{false};
XErrorHandler previousErrorHandler = nullptr;
Display* ourDisplay = nullptr;

int WindowErrors(Display* display, XErrorEvent* error)
{
    const unsigned long window = ourWindow.load();
    if (windowDestroyed.load() || (window != 0 && error->resourceid == window &&
                                   (error->error_code == BadWindow || error->error_code == BadDrawable))) {
        windowDestroyed.store(true);
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

void WatchWindowDestruction(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"))) {
        ourWindow.store(info.info.x11.window);
        ourDisplay = info.info.x11.display;
        windowDestroyed.store(false);
        XErrorHandler previous = set(&WindowErrors);
        if (previous != &WindowErrors) previousErrorHandler = previous;
    }
    dlclose(x11);
    // The destruction itself arrives as an X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsOurWindowDestroyed(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == ourWindow.load();
}

bool WindowDestroyedFromOutside() { return windowDestroyed.load(); }

// Takes in the errors of requests still on their way (destroying a window already gone)
// while our handler is in place: SDL puts Xlib's own back when it closes.
void SettleWindowErrors()
{
    if (!ourDisplay) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    if (auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"))) sync(ourDisplay, False);
    dlclose(x11);
    ourDisplay = nullptr;
}

// Whether the X display has nothing for us: no event waiting in Xlib's queue and nothing to
// read on the connection. One poll() where SDL's pump makes several reads that find nothing,
// which were most of an idle frame's work.
struct DisplayWatch {
    void* library = nullptr;  // kept open while the pointers below are in use
    Display* display = nullptr;
    int connection = -1;
    int (*eventsQueued)(Display*, int) = nullptr;
};
DisplayWatch displayWatch;

void StopWatchingDisplay()
{
    if (displayWatch.library) dlclose(displayWatch.library);
    displayWatch = DisplayWatch{};
}

void WatchDisplay(SDL_Window* window)
{
    StopWatchingDisplay();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    auto queued = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XEventsQueued"));
    auto connection = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XConnectionNumber"));
    if (!queued || !connection) {
        dlclose(x11);
        return;
    }
    displayWatch = DisplayWatch{x11, info.info.x11.display, connection(info.info.x11.display), queued};
}

// `connectionQuiet`: a wait that has just ended found nothing to read, so only Xlib's queue is looked at.
bool DisplayQuiet(bool connectionQuiet)
{
    if (!displayWatch.display) return false;  // not X11: always pump
    if (displayWatch.eventsQueued(displayWatch.display, QueuedAlready) > 0) return false;
    if (connectionQuiet) return true;
    pollfd connection{displayWatch.connection, POLLIN, 0};
    return poll(&connection, 1, 0) == 0;
}

// Sleeps until `deadline`. On X11 the sleep watches the display's connection as well and
// returns true when the deadline came with nothing to read, which spares the pump after it a poll.
bool SleepWatchingDisplay(std::chrono::steady_clock::time_point deadline)
{
    if (displayWatch.display) {
        for (;;) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) return false;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
            pollfd connection{displayWatch.connection, POLLIN, 0};
            const int ready = ppoll(&connection, 1, &timeout, nullptr);
            if (ready == 0) return true;
            if (ready > 0) break;  // something came: sleep on, it is pumped after the wait
        }
    }
    std::this_thread::sleep_until(deadline);
    return false;
}

// The desktop's own scale where SDL cannot tell: GDK_SCALE, then the Xft.dpi resource.
float DesktopDpi()
{
    if (const char* gdk = std::getenv("GDK_SCALE")) {
        const int scale = std::atoi(gdk);
        if (scale >= 1 && scale <= 8) return 96.0f * static_cast<float>(scale);
    }
    float dpi = 0.0f;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11) return dpi;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto resources = reinterpret_cast<char* (*)(Display*)>(dlsym(x11, "XResourceManagerString"));
    auto close = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    if (open && resources && close) {
        if (Display* display = open(nullptr)) {
            if (const char* text = resources(display)) {
                // Lines "name:\tvalue"; the one wanted is "Xft.dpi".
                for (const char* line = text; line && *line;) {
                    if (std::strncmp(line, "Xft.dpi:", 8) == 0) dpi = std::strtof(line + 8, nullptr);
                    line = std::strchr(line, '\n');
                    if (line) ++line;
                }
            }
            close(display);
        }
    }
    dlclose(x11);
    return dpi > 0.0f ? dpi : 0.0f;
}
#else
void WatchDisplay(SDL_Window*) {}
void StopWatchingDisplay() {}
bool DisplayQuiet(bool) { return false; }
bool SleepWatchingDisplay(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
    return false;
}
void SettleWindowErrors() {}
void WatchWindowDestruction(SDL_Window*) {}
bool IsOurWindowDestroyed(const SDL_Event&) { return false; }
bool WindowDestroyedFromOutside() { return false; }
float DesktopDpi() { return 0.0f; }
#endif

#ifndef _WIN32
// Without a sound card ALSA writes its failures to stderr while SDL looks for a device; the
// game runs silently then, and says nothing.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Kept open, so the handler stays set when SDL loads the library itself.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&IgnoreAlsaError);
    }
}
#else
void SilenceAlsa() {}
#endif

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

// Scales the frame into `target` of an XRGB8888 surface with a bilinear filter, for sizes
// that are not whole multiples, where nearest neighbour would make text jagged.
void ScaleSmooth(const std::uint32_t* frame, SDL_Surface* surface, const SDL_Rect& target)
{
    struct Tap {
        int from;
        int next;
        int weight;  // of `next`, 0 ... 256
    };
    auto taps = [](int size) {
        std::vector<Tap> out(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            const double source = std::clamp((i + 0.5) * 640.0 / size - 0.5, 0.0, 639.0);
            const int from = static_cast<int>(source);
            out[static_cast<std::size_t>(i)] = {from, std::min(from + 1, 639),
                                                static_cast<int>((source - from) * 256.0 + 0.5)};
        }
        return out;
    };
    const std::vector<Tap> xs = taps(target.w);
    const std::vector<Tap> ys = taps(target.h);
    auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t w) {
        const std::uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
        const std::uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8;
        return (rb & 0xFF00FF) | (g & 0x00FF00);
    };
    for (int y = 0; y < target.h; ++y) {
        const Tap& ty = ys[static_cast<std::size_t>(y)];
        const std::uint32_t* row0 = frame + ty.from * 640;
        const std::uint32_t* row1 = frame + ty.next * 640;
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     static_cast<std::ptrdiff_t>(target.y + y) * surface->pitch) +
                    target.x;
        for (int x = 0; x < target.w; ++x) {
            const Tap& tx = xs[static_cast<std::size_t>(x)];
            const std::uint32_t top = mix(row0[tx.from], row0[tx.next], static_cast<std::uint32_t>(tx.weight));
            const std::uint32_t bottom = mix(row1[tx.from], row1[tx.next], static_cast<std::uint32_t>(tx.weight));
            out[x] = 0xFF000000u | mix(top, bottom, static_cast<std::uint32_t>(ty.weight));
        }
    }
}

int ToFrame(double value)
{
    const double floored = std::floor(value);
    return static_cast<int>(std::clamp(floored, -1e9, 1e9));
}

class SdlBackend final : public Backend {
public:
    // KitShutdown closes everything. Nothing is done here: at exit after a lost X
    // connection, SDL calls on the dead display would never return.
    ~SdlBackend() override = default;

    bool Start(const char* caption, std::string* error) override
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
        const int side = WindowSide();
        window_ = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, side, side,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            *error = std::string("SDL2 could not open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 160, 160);
        SetWindowIcon(window_);
        WatchWindowDestruction(window_);
        WatchDisplay(window_);
        HandleLostDisplay();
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
        nextPresent_ = Clock::now();
        return true;
    }

    void SetCaption(const char* utf8) override
    {
        if (window_) SDL_SetWindowTitle(window_, utf8);
    }

    void Pump() override
    {
        SDL_Event event;
        if (!PumpedJustNow()) PumpDisplay();
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
        if (WindowDestroyedFromOutside()) FeedGone();
        // Inactive or minimised: wait for the window to come back, so the whole
        // game, its clock included, stands still. A close ends the wait at once.
        while ((paused_ || minimised_) && !CloseUnderWay()) {
            const auto before = Clock::now();
            const bool got = SDL_WaitEvent(&event) != 0;
            nextPresent_ = Clock::now();
            FrameWaited(nextPresent_ - before);
            if (!got) break;
            Handle(event);
            if (WindowDestroyedFromOutside()) FeedGone();
            // Nothing is presented while paused: what is uncovered shows the last frame again.
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                Repaint();
            }
        }
        FeedPointer();
    }

    // Button events that came in since the pump, taken out of the queue ahead of the rest,
    // so the reading sees every press.
    void PollInput() override
    {
        PumpDisplay();
        SDL_Event events[16];
        int count = 0;
        while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP)) > 0) {
            for (int i = 0; i < count; ++i) Handle(events[i]);
        }
        FeedPointer();
    }

    bool Present(const std::uint32_t* pixels, std::span<const FrameRect> changed) override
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
        if (!changed.empty()) {
            const bool shown = IsDirect(surface) ? PresentDirect(surface, pixels, changed)
                                                 : PresentLetterboxed(surface, pixels);
            if (!shown) return false;
            wholeNext_ = false;
            shownSurface_ = surface;
            shownWidth_ = surface->w;
            shownHeight_ = surface->h;
        }
        Pace();
        return true;
    }

    void PollPointer() override { FeedPointer(); }

    bool SetFullscreen(bool on) override
    {
        if (!window_ || SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        wholeNext_ = true;
        return true;
    }

    // The pointer in frame pixels, fed to the kit.
    void FeedPointer()
    {
        if (!window_) return;
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Letterbox box = Fit(ww, wh);
        // Inside the window, the position from the window's own motion events: on X11 the
        // global state is only refreshed by raw input events, which pointer warps and
        // synthetic (XTest) motion do not always produce. Outside it, the global position,
        // so that a cursor outside the window gives positions outside the frame rather
        // than the last one inside.
        int px = 0;
        int py = 0;
        if (SDL_GetMouseFocus() == window_) {
            SDL_GetMouseState(&px, &py);
        } else {
            int gx = 0;
            int gy = 0;
            int wx = 0;
            int wy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(window_, &wx, &wy);
            px = gx - wx;
            py = gy - wy;
        }
        FeedMotion(ToFrame((px - box.left) / box.scale), ToFrame((py - box.top) / box.scale));
    }

    int ShowSystemMessage(const char* text, const char* caption, int kind) override
    {
        SDL_MessageBoxButtonData buttons[2];
        int count = 0;
        if (kind == KIT_MESSAGE_QUESTION_YESNO) {
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, KIT_ANSWER_YES, "はい"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, KIT_ANSWER_NO, "いいえ"};
            count = 2;
        } else {
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                          KIT_ANSWER_OK, "OK"};
            count = 1;
        }
        const Uint32 flags = kind == KIT_MESSAGE_ERROR_OK ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        SDL_MessageBoxData data{flags, nullptr, caption, text, count, buttons, nullptr};
        int answer = -1;
        const auto before = Clock::now();
        const int shown = SDL_ShowMessageBox(&data, &answer);
        FrameWaited(Clock::now() - before);  // the player's time to answer is no work
        if (shown != 0 || answer < 0) {
            std::fprintf(stderr, "%s: %s\n", caption, text);
            // A close press whose question cannot be shown still closes.
            answer = kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_YES : KIT_ANSWER_OK;
        }
        nextPresent_ = Clock::now();
        wholeNext_ = true;  // the box may have covered the window
        return answer;
    }

    bool OpenAudio(AudioMixFn mix, void* user, int* sampleRate) override
    {
        SilenceAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        audioUp_ = true;
        mix_ = mix;
        mixUser_ = user;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlBackend::AudioCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) return false;
        *sampleRate = have.freq;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void LockAudio() override
    {
        if (device_ != 0) SDL_LockAudioDevice(device_);
    }

    void UnlockAudio() override
    {
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }

    void CloseAudio() override
    {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
        if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioUp_ = false;
    }

    std::uint32_t Milliseconds() override
    {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }

    void Shutdown() override
    {
        CloseAudio();
        if (frame_) SDL_FreeSurface(frame_);
        frame_ = nullptr;
        StopWatchingDisplay();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        lastPixels_ = nullptr;
        SettleWindowErrors();
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoUp_ = false;
        SDL_Quit();
    }

    bool BundledFontOnly() const override { return false; }

private:
    static void AudioCallback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlBackend*>(user);
        std::memset(stream, 0, static_cast<std::size_t>(length));
        if (self->mix_) {
            self->mix_(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)),
                       self->mixUser_);
        }
    }

    // Whole multiples of 640 so that pixels stay square and sharp on HiDPI screens, the
    // scale from SDL or else from the desktop's own setting; never larger than the usable
    // screen (smaller than 640 only on a screen too small for it).
    static int WindowSide()
    {
        float ddpi = 0.0f;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0.0f)) ddpi = DesktopDpi();
        int side = 640 * std::max(1, static_cast<int>(ddpi / 96.0f));
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            const int room = std::min(usable.w, usable.h);
            while (side > 640 && side > room) side -= 640;
            if (side > room) side = std::max(160, room);
        }
        return side;
    }

    // The usual case: a 640 x 640 window whose surface takes the frame's pixels as they are.
    static bool IsDirect(const SDL_Surface* surface)
    {
        return surface->w == 640 && surface->h == 640 && surface->format->format == SDL_PIXELFORMAT_XRGB8888;
    }

    // Copies only the changed rectangles straight into the window surface and sends only them.
    bool PresentDirect(SDL_Surface* surface, const std::uint32_t* pixels, std::span<const FrameRect> changed)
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
    bool PresentLetterboxed(SDL_Surface* surface, const std::uint32_t* pixels)
    {
        std::memcpy(frame_->pixels, pixels, 640 * 640 * 4);
        const Letterbox box = Fit(surface->w, surface->h);
        SDL_Rect target{static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                        static_cast<int>(std::lround(640 * box.scale)),
                        static_cast<int>(std::lround(640 * box.scale))};
        if (target.w != surface->w || target.h != surface->h) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        }
        if (target.w == 640 && target.h == 640) {
            SDL_BlitSurface(frame_, nullptr, surface, &target);
        } else if (target.w % 640 == 0 && target.h == target.w) {
            SDL_BlitScaled(frame_, nullptr, surface, &target);  // whole multiples stay crisp
        } else if (SmoothScalable(surface, target)) {
            if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
            ScaleSmooth(pixels, surface, target);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        } else {
            SDL_BlitScaled(frame_, nullptr, surface, &target);
        }
        return SDL_UpdateWindowSurface(window_) == 0;
    }

    static bool SmoothScalable(const SDL_Surface* surface, const SDL_Rect& target)
    {
        const Uint32 format = surface->format->format;
        return (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) && target.x >= 0 &&
               target.y >= 0 && target.w > 0 && target.h > 0 && target.x + target.w <= surface->w &&
               target.y + target.h <= surface->h;
    }

    // The last frame shown, whole, with no pacing: for uncovered or resized windows while paused.
    void Repaint()
    {
        if (!window_ || !lastPixels_) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        const FrameRect whole{0, 0, 640, 640};
        const bool shown = IsDirect(surface) ? PresentDirect(surface, lastPixels_, std::span<const FrameRect>(&whole, 1))
                                             : PresentLetterboxed(surface, lastPixels_);
        if (shown) {
            wholeNext_ = false;
            shownSurface_ = surface;
            shownWidth_ = surface->w;
            shownHeight_ = surface->h;
        }
    }

    void Handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT: FeedGone(); return;  // a signal or the session ending, not the close button
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = ButtonBit(event.button.button);
            if (button == 0) return;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                FeedButtonDown(button);
            } else {
                FeedButtonUp(button);
            }
            return;
        }
        case SDL_KEYDOWN:
            if (event.key.repeat == 0) {
                FeedKey(SDL_GetKeyName(event.key.keysym.sym), (event.key.keysym.mod & KMOD_ALT) != 0);
            }
            return;
        case SDL_SYSWMEVENT:
            if (IsOurWindowDestroyed(event)) FeedGone();
            return;
        case SDL_WINDOWEVENT: break;
        default: return;
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: FeedClose(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: wholeNext_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: paused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: paused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        default: break;
        }
    }

    static int ButtonBit(Uint8 button)
    {
        switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
        }
    }

    // Moves what the display has sent into SDL's queue. While the display is quiet SDL's pump
    // is left out, but it still runs ten times a second for what reaches SDL by other ways
    // (a termination signal, the screen saver's timer, focus changes it holds back).
    void PumpDisplay()
    {
        const auto now = Clock::now();
        lastPump_ = now;
        const bool afterQuietWait = now - quietWaitEnded_ < std::chrono::milliseconds(1);
        if (now - lastFullPump_ < std::chrono::milliseconds(100) && DisplayQuiet(afterQuietWait)) return;
        SDL_PumpEvents();
        lastFullPump_ = now;
    }

    // The frame loop reads the buttons after the pacing sleep and pumps again at the top of the
    // next frame, microseconds later. That second pump finds nothing new but costs several system
    // calls, most of an idle frame's work; the queue it would fill is read all the same.
    bool PumpedJustNow() const { return Clock::now() - lastPump_ < std::chrono::milliseconds(1); }

    // 60 frames a second from the clock, whatever the display's refresh rate.
    void Pace()
    {
        nextPresent_ += kFramePeriod;
        const auto now = Clock::now();
        if (nextPresent_ < now - 4 * kFramePeriod) {
            nextPresent_ = now;  // fell far behind (a stall): don't rush to catch up
            return;
        }
        if (nextPresent_ > now) {
            const bool quiet = SleepWatchingDisplay(nextPresent_);
            const auto woke = Clock::now();
            if (quiet) quietWaitEnded_ = woke;
            FrameWaited(woke - now);
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* frame_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    AudioMixFn mix_ = nullptr;
    void* mixUser_ = nullptr;
    bool videoUp_ = false;
    bool audioUp_ = false;
    bool paused_ = false;
    bool minimised_ = false;
    // The window surface shows the last frame unless this is set or the surface changed.
    bool wholeNext_ = true;
    const SDL_Surface* shownSurface_ = nullptr;
    const std::uint32_t* lastPixels_ = nullptr;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    Clock::time_point nextPresent_{};
    Clock::time_point lastPump_{};
    Clock::time_point lastFullPump_{};
    Clock::time_point quietWaitEnded_{};
};

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace kit
