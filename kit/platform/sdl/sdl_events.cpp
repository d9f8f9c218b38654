// The SDL2 window's events: mouse, touch screen, keys, controllers, dropped files and the window's own, fed to the kit.
#include "kit/platform/sdl/sdl_events.h"

#include <chrono>
#include <string>

#include "kit/input/input.h"
#include "kit/kit.h"
#include "kit/platform/sdl/desktop.h"
#include "kit/platform/sdl/sdl_pacing.h"
#include "kit/platform/sdl/sdl_pads.h"
#include "kit/platform/sdl/sdl_window.h"
#include "kit/platform/state_store.h"
#include "kit/system/frame_times.h"

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;

int ButtonBit(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// What the window was told, for QUORENTA_DEBUG: a test that sees a press lost can tell
// whether it reached the game, and whether the game stood paused.
void Trace(const std::string& text) { KitDebugLog((text + "\n").c_str()); }

bool Uncovers(const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT &&
           (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED);
}

}  // namespace

void SdlEvents::Pump()
{
    SDL_Event event;
    touch_.FrameStarted();
    if (!pacing_.PumpedJustNow()) pacing_.PumpDisplay(pads_.AnyOpen());
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
    if (WindowDestroyedFromOutside()) FeedGone();
    const bool pausing = (paused_ || minimised_) && !CloseUnderWay();
    if (pausing) pads_.Pause(true);
    while ((paused_ || minimised_) && !CloseUnderWay()) {
        const auto before = Clock::now();
        const bool got = SDL_WaitEvent(&event) != 0;
        const auto after = Clock::now();
        pacing_.Restart(after);
        FrameWaited(after - before);
        if (!got) break;
        Handle(event);
        if (WindowDestroyedFromOutside()) FeedGone();
        // Nothing is presented while paused: what is uncovered shows the last frame again.
        if (Uncovers(event)) window_.Repaint();
    }
    if (pausing) pads_.Pause(false);
    touch_.Tick(SDL_GetTicks());
    FeedPointer();
}

void SdlEvents::PollInput()
{
    pacing_.PumpDisplay(pads_.AnyOpen());
    SDL_Event events[16];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP)) > 0) {
        for (int i = 0; i < count; ++i) Handle(events[i]);
    }
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION)) > 0) {
        for (int i = 0; i < count; ++i) Handle(events[i]);
    }
    touch_.Tick(SDL_GetTicks());
    FeedPointer();
}

void SdlEvents::FeedPointer()
{
    SDL_Window* window = window_.Handle();
    if (!window || touchPointer_) return;
    // Inside the window, the position from the window's own motion events: on X11 the
    // global state is only refreshed by raw input events, which pointer warps and
    // synthetic (XTest) motion do not always produce. Outside it, the global position,
    // so that a cursor outside the window gives positions outside the frame rather
    // than the last one inside.
    int px = 0;
    int py = 0;
    if (SDL_GetMouseFocus() == window) {
        SDL_GetMouseState(&px, &py);
    } else {
        int gx = 0;
        int gy = 0;
        int wx = 0;
        int wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window, &wx, &wy);
        px = gx - wx;
        py = gy - wy;
    }
    int x = 0;
    int y = 0;
    window_.ToFrame(px, py, &x, &y);
    FeedMotion(x, y);
}

void SdlEvents::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: FeedGone(); return;  // a signal or the session ending, not the close button
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL's mouse made from a finger: the finger's own events stand for it.
        if (event.button.which == SDL_TOUCH_MOUSEID) return;
        const int button = ButtonBit(event.button.button);
        if (button == 0) return;
        Trace(std::string("sdl: mouse ") + (event.type == SDL_MOUSEBUTTONDOWN ? "down " : "up ") +
              std::to_string(button) + " at " + std::to_string(event.button.x) + "," +
              std::to_string(event.button.y) + (SDL_GetMouseFocus() == window_.Handle() ? "" : " (no mouse focus)"));
        if (event.type == SDL_MOUSEBUTTONDOWN) MouseTakesOver();
        // Where it happened: the pointer may have moved on before the frame reads it.
        if (!touchPointer_) {
            int x = 0;
            int y = 0;
            window_.ToFrame(event.button.x, event.button.y, &x, &y);
            FeedMotion(x, y);
        }
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            FeedButtonDown(button);
        } else {
            FeedButtonUp(button);
        }
        return;
    }
    case SDL_KEYDOWN:
        FeedKey(SDL_GetKeyName(event.key.keysym.sym), (event.key.keysym.mod & KMOD_ALT) != 0,
                (event.key.keysym.mod & KMOD_SHIFT) != 0, event.key.repeat != 0);
        return;
    case SDL_KEYUP: FeedKeyUp(SDL_GetKeyName(event.key.keysym.sym)); return;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) MouseTakesOver();
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: Finger(event.type, event.tfinger); return;
    case SDL_CONTROLLERDEVICEADDED: pads_.Open(event.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED: pads_.Close(event.cdevice.which); return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        pads_.ButtonChanged(event.cbutton.which, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
        return;
    case SDL_CONTROLLERAXISMOTION: pads_.AxisMoved(event.caxis.which, event.caxis.axis, event.caxis.value); return;
    case SDL_SYSWMEVENT:
        if (IsWindowDestroyedEvent(event)) FeedGone();
        return;
    case SDL_WINDOWEVENT: HandleWindow(event.window); return;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
        // SDL hands over the text; a file is taken as a picture, dropped text is no file.
        if (event.drop.file) {
            if (event.type == SDL_DROPFILE) {
                Trace(std::string("sdl: file dropped: ") + event.drop.file);
                FeedPictureFile(event.drop.file);
            }
            SDL_free(event.drop.file);
        }
        return;
    default: return;
    }
}

void SdlEvents::HandleWindow(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: FeedClose(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: window_.ShowWholeNext(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Trace("sdl: focus lost, paused");
        paused_ = true;
        touch_.Cancel();
        WindowHidden();  // the game in progress is kept, clock and all
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Trace("sdl: focus gained");
        paused_ = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        Trace("sdl: hidden or minimised, paused");
        minimised_ = true;
        WindowHidden();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        Trace("sdl: shown");
        minimised_ = false;
        break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: window_.FitToDisplay(event.data1); break;
#endif
    default: break;
    }
}

// A touch screen as the page takes one: a tap a left click, a long press a right click, the
// first finger the pointer; the others are no second pointer.
void SdlEvents::Finger(Uint32 type, const SDL_TouchFingerEvent& finger)
{
    if (!window_.Handle()) return;
    // A touchpad's fingers (where SDL reports them) move the mouse, which stands for them.
    const SDL_TouchDeviceType device = SDL_GetTouchDeviceType(finger.touchId);
    if (device == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || device == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) return;
    if (type == SDL_FINGERDOWN && !touch_.Touching()) {
        fingerId_ = finger.fingerId;
        touchPointer_ = true;
        FeedTouchUsed(true);
    } else if (!touch_.Touching() || finger.fingerId != fingerId_) {
        return;
    }
    int x = 0;
    int y = 0;
    window_.FractionToFrame(finger.x, finger.y, &x, &y);
    const double ms = finger.timestamp;
    if (type == SDL_FINGERDOWN) {
        touch_.Down(x, y, ms);
    } else if (type == SDL_FINGERMOTION) {
        touch_.Move(x, y, ms);
    } else {
        touch_.Up(x, y, ms);
    }
}

// The mouse moved or pressed by itself: the pointer is the mouse's again.
void SdlEvents::MouseTakesOver()
{
    if (!touchPointer_ || touch_.Touching()) return;
    touchPointer_ = false;
    FeedTouchUsed(false);
}

}  // namespace kit
