// The X11 display beneath SDL: a window destroyed from outside, a lost connection, idle pumps left out, the desktop's dpi.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "kit/platform/linux/shared_library.h"
#include "kit/platform/sdl/desktop.h"

#ifndef SDL_VIDEO_DRIVER_X11
#error "The Linux build needs SDL2 with its X11 driver (SDL_syswm.h gives Xlib's types)"
#endif

namespace kit {
namespace {

// Xlib is SDL's to load; the game only reaches into the copy already there.
SharedLibrary Xlib() { return SharedLibrary("libX11.so.6", SharedLibrary::Open::IfLoaded); }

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
    const SharedLibrary x11 = Xlib();
    using IoHandler = int (*)(void*);
    if (auto set = x11.Symbol<IoHandler (*)(IoHandler)>("XSetIOErrorHandler")) set(&DisplayLost);
}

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

// The window's X11 side, or false when it has none (another video driver).
bool X11Info(SDL_Window* window, SDL_SysWMinfo* info)
{
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

void WatchWindowDestruction(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return;
    {
        const SharedLibrary x11 = Xlib();
        if (!x11) return;
        if (auto set = x11.Symbol<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler")) {
            ourWindow.store(info.info.x11.window);
            ourDisplay = info.info.x11.display;
            windowDestroyed.store(false);
            XErrorHandler previous = set(&WindowErrors);
            if (previous != &WindowErrors) previousErrorHandler = previous;
        }
    }
    // The destruction itself arrives as an X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// Whether the X display has nothing for us: no event waiting in Xlib's queue and nothing to
// read on the connection. One poll() where SDL's pump makes several reads that find nothing,
// which were most of an idle frame's work.
struct DisplayWatch {
    SharedLibrary library;  // kept open while the pointers below are in use
    Display* display = nullptr;
    int connection = -1;
    int (*eventsQueued)(Display*, int) = nullptr;
};
DisplayWatch displayWatch;

void WatchDisplay(SDL_Window* window)
{
    DetachDisplay();
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return;
    SharedLibrary x11 = Xlib();
    auto queued = x11.Symbol<int (*)(Display*, int)>("XEventsQueued");
    auto connection = x11.Symbol<int (*)(Display*)>("XConnectionNumber");
    if (!queued || !connection) return;
    const int fd = connection(info.info.x11.display);
    displayWatch = DisplayWatch{std::move(x11), info.info.x11.display, fd, queued};
}

}  // namespace

void AttachDisplay(SDL_Window* window)
{
    WatchWindowDestruction(window);
    WatchDisplay(window);
    HandleLostDisplay();
}

void DetachDisplay() { displayWatch = DisplayWatch{}; }

// Takes in the errors of requests still on their way (destroying a window already gone)
// while our handler is in place: SDL puts Xlib's own back when it closes.
void SettleDisplay()
{
    if (!ourDisplay) return;
    {
        const SharedLibrary x11 = Xlib();
        if (!x11) return;
        if (auto sync = x11.Symbol<int (*)(Display*, Bool)>("XSync")) sync(ourDisplay, False);
    }
    ourDisplay = nullptr;
}

bool WindowDestroyedFromOutside() { return windowDestroyed.load(); }

bool IsWindowDestroyedEvent(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == ourWindow.load();
}

bool DisplayQuiet(bool connectionQuiet)
{
    if (!displayWatch.display) return false;  // not X11: always pump
    if (displayWatch.eventsQueued(displayWatch.display, QueuedAlready) > 0) return false;
    if (connectionQuiet) return true;
    pollfd connection{displayWatch.connection, POLLIN, 0};
    return poll(&connection, 1, 0) == 0;
}

// On X11 the sleep watches the display's connection as well.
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

// The desktop's own scale: GDK_SCALE, then the Xft.dpi resource.
float DesktopDpi(int)
{
    // One scale for every screen: GDK_SCALE, else the X resources' Xft.dpi.
    if (const char* gdk = std::getenv("GDK_SCALE")) {
        const int scale = std::atoi(gdk);
        if (scale >= 1 && scale <= 8) return 96.0f * static_cast<float>(scale);
    }
    float dpi = 0.0f;
    // Asked whatever the video driver (Wayland's included), so Xlib may have to be loaded here.
    const SharedLibrary x11("libX11.so.6", SharedLibrary::Open::Load);
    auto open = x11.Symbol<Display* (*)(const char*)>("XOpenDisplay");
    auto resources = x11.Symbol<char* (*)(Display*)>("XResourceManagerString");
    auto close = x11.Symbol<int (*)(Display*)>("XCloseDisplay");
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
    return dpi > 0.0f ? dpi : 0.0f;
}

}  // namespace kit
