// The window backend on SDL2: a resizable letterboxed window, mouse and touch, audio device, message boxes, pacing.
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "kit/platform/backend.h"
#include "kit/platform/state_store.h"
#include "kit/platform/frame_pacer.h"
#include "kit/platform/sdl/desktop.h"
#include "kit/platform/sdl/scale_smooth.h"
#include "kit/system/frame_times.h"
#include "kit/input/input.h"
#include "kit/input/touch_gestures.h"
#include "kit/kit.h"

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;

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
        pacer_.Restart(Clock::now());
        return true;
    }

    const char* StartFailureText() const override { return "SDL2の初期化に失敗しました。"; }

    void SetCaption(const char* utf8) override
    {
        if (window_) SDL_SetWindowTitle(window_, utf8);
    }

    void Pump() override
    {
        SDL_Event event;
        touch_.FrameStarted();
        if (!PumpedJustNow()) PumpDisplay();
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
        if (WindowDestroyedFromOutside()) FeedGone();
        // Inactive or minimised: wait for the window to come back, so the whole
        // game, its clock included, stands still. A close ends the wait at once.
        const bool pausing = (paused_ || minimised_) && !CloseUnderWay();
        if (pausing) PausePads(true);
        while ((paused_ || minimised_) && !CloseUnderWay()) {
            const auto before = Clock::now();
            const bool got = SDL_WaitEvent(&event) != 0;
            const auto after = Clock::now();
            pacer_.Restart(after);
            FrameWaited(after - before);
            if (!got) break;
            Handle(event);
            if (WindowDestroyedFromOutside()) FeedGone();
            // Nothing is presented while paused: what is uncovered shows the last frame again.
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                Repaint();
            }
        }
        if (pausing) PausePads(false);
        touch_.Tick(SDL_GetTicks());
        FeedPointer();
    }

    // Button and finger events that came in since the pump, taken out of the queue ahead of
    // the rest, so the reading sees every press.
    void PollInput() override
    {
        PumpDisplay();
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
        if (!padsTried_) StartPads();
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

    // The pointer in frame pixels, fed to the kit; after a touch the finger's (or none, once it
    // has left) until the mouse itself moves.
    void FeedPointer()
    {
        if (!window_ || touchPointer_) return;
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
        pacer_.Restart(Clock::now());
        wholeNext_ = true;  // the box may have covered the window
        return answer;
    }

    bool OpenAudio(AudioMixFn mix, void* user, int* sampleRate) override
    {
        SilenceAudioDriver();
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
        ClosePads();
        if (frame_) SDL_FreeSurface(frame_);
        frame_ = nullptr;
        DetachDisplay();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        lastPixels_ = nullptr;
        SettleDisplay();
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

    // The window at the scale the desktop asks for (150 %: 960 x 960), smooth-scaled; where the
    // desktop names no scale, whole multiples of 640 from the screen's own density, so that pixels
    // stay square and sharp. Never larger than the usable screen (smaller than 640 only on a
    // screen too small for it).
    static int WindowSide(int display)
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

    // Moved to a screen of another scale: the window takes that screen's size, unless the player
    // has sized it or it fills the screen.
    void FitToDisplay(int display)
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
            ScaleSmooth(pixels,
                        static_cast<std::uint8_t*>(surface->pixels) +
                            static_cast<std::ptrdiff_t>(target.y) * surface->pitch + target.x * 4,
                        surface->pitch, target.w, target.h);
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
            // SDL's mouse made from a finger: the finger's own events stand for it.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            const int button = ButtonBit(event.button.button);
            if (button == 0) return;
            if (event.type == SDL_MOUSEBUTTONDOWN) MouseTakesOver();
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
        case SDL_CONTROLLERDEVICEADDED: OpenPad(event.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED: ClosePad(event.cdevice.which); return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButtonChanged(event.cbutton.which, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
            return;
        case SDL_CONTROLLERAXISMOTION: PadAxisMoved(event.caxis.which, event.caxis.axis, event.caxis.value); return;
        case SDL_SYSWMEVENT:
            if (IsWindowDestroyedEvent(event)) FeedGone();
            return;
        case SDL_WINDOWEVENT: break;
        default: return;
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: FeedClose(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: wholeNext_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            paused_ = true;
            touch_.Cancel();
            WindowHidden();  // the game in progress is kept, clock and all
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: paused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            WindowHidden();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: FitToDisplay(event.window.data1); break;
#endif
        default: break;
        }
    }

    // A touch screen as the page takes one: a tap a left click, a long press a right click, the
    // first finger the pointer; the others are no second pointer.
    void Finger(Uint32 type, const SDL_TouchFingerEvent& finger)
    {
        if (!window_) return;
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
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Letterbox box = Fit(ww, wh);
        const int x = ToFrame((finger.x * ww - box.left) / box.scale);
        const int y = ToFrame((finger.y * wh - box.top) / box.scale);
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
    void MouseTakesOver()
    {
        if (!touchPointer_ || touch_.Touching()) return;
        touchPointer_ = false;
        FeedTouchUsed(false);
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
    // (a termination signal, the screen saver's timer, focus changes it holds back, a game
    // controller plugged in). Open controllers are read every time.
    void PumpDisplay()
    {
        const auto now = Clock::now();
        lastPump_ = now;
        const bool afterQuietWait = now - quietWaitEnded_ < std::chrono::milliseconds(1);
        if (now - lastFullPump_ < std::chrono::milliseconds(100) && DisplayQuiet(afterQuietWait)) {
            if (!pads_.empty()) SDL_GameControllerUpdate();
            return;
        }
        SDL_PumpEvents();
        lastFullPump_ = now;
    }

    // ---- Game controllers: their buttons and left stick, fed to the kit as they change ----

    // Those plugged in now (SDL sends an added event for each) and later. Started once the
    // first frame is shown, which their 10-20 ms would otherwise hold back. An SDL built
    // without them plays on without.
    void StartPads()
    {
        padsTried_ = true;
        padsUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }

    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        unsigned held = 0;  // by PadButton
        int x = 0;
        int y = 0;
    };

    static unsigned Bit(PadButton button) { return 1u << static_cast<unsigned>(button); }

    // Buttons held on any controller: two controllers pressing one button are one press.
    unsigned HeldOnPads() const
    {
        unsigned held = 0;
        for (const Pad& pad : pads_) held |= pad.held;
        return held;
    }

    Pad* FindPad(SDL_JoystickID id)
    {
        for (Pad& pad : pads_) {
            if (pad.id == id) return &pad;
        }
        return nullptr;
    }

    void OpenPad(int deviceIndex)
    {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (FindPad(id)) {
            SDL_GameControllerClose(controller);  // already open: SDL counts the second opening
            return;
        }
        pads_.push_back(Pad{controller, id});
    }

    // Sets a controller's buttons, feeding the kit what changed among all controllers' buttons.
    void SetHeld(Pad& pad, unsigned held)
    {
        const unsigned before = HeldOnPads();
        pad.held = held;
        const unsigned after = HeldOnPads();
        for (unsigned b = 0; b <= static_cast<unsigned>(PadButton::DpadRight); ++b) {
            const PadButton button = static_cast<PadButton>(b);
            if ((before ^ after) & Bit(button)) FeedPadButton(button, (after & Bit(button)) != 0);
        }
    }

    // A controller unplugged, or all of them at a pause: nothing it held stays held.
    void LetGo(Pad& pad)
    {
        SetHeld(pad, 0);
        if (pad.x != 0 || pad.y != 0) {
            pad.x = 0;
            pad.y = 0;
            FeedPadStick(0, 0);
        }
    }

    void ClosePad(SDL_JoystickID id)
    {
        Pad* pad = FindPad(id);
        if (!pad) return;
        LetGo(*pad);
        SDL_GameControllerClose(pad->controller);
        pads_.erase(pads_.begin() + (pad - pads_.data()));
    }

    void ClosePads()
    {
        for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
        pads_.clear();
        if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        padsUp_ = false;
    }

    void PadButtonChanged(SDL_JoystickID id, Uint8 sdlButton, bool down)
    {
        Pad* pad = FindPad(id);
        PadButton button{};
        // SDL's names for the buttons are the kit's; the ones the kit has no use for are left out.
        if (!pad || !PadButtonFromName(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(sdlButton)),
                                       &button)) {
            return;
        }
        SetHeld(*pad, down ? pad->held | Bit(button) : pad->held & ~Bit(button));
    }

    void PadAxisMoved(SDL_JoystickID id, Uint8 axis, Sint16 value)
    {
        Pad* pad = FindPad(id);
        if (!pad || (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)) return;
        (axis == SDL_CONTROLLER_AXIS_LEFTX ? pad->x : pad->y) = value;
        FeedPadStick(pad->x, pad->y);
    }

    // SDL drops a controller's presses while the window is inactive, but reading the
    // controllers would turn the pause's wait into polling every millisecond: they are not read
    // during the pause, nothing stays held through it, and what they sent meanwhile is dropped.
    void PausePads(bool pausing)
    {
        if (!padsUp_) return;
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, pausing ? "0" : "1");
        if (pausing) {
            for (Pad& pad : pads_) LetGo(pad);
        } else {
            SDL_GameControllerUpdate();
            SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
        }
    }

    // The frame loop reads the buttons after the pacing sleep and pumps again at the top of the
    // next frame, microseconds later. That second pump finds nothing new but costs several system
    // calls, most of an idle frame's work; the queue it would fill is read all the same.
    bool PumpedJustNow() const { return Clock::now() - lastPump_ < std::chrono::milliseconds(1); }

    // 60 frames a second from the clock, whatever the display's refresh rate.
    void Pace()
    {
        const auto now = Clock::now();
        const auto due = pacer_.Next(now);
        if (due > now) {
            const bool quiet = SleepWatchingDisplay(due);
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
    bool padsTried_ = false;
    bool padsUp_ = false;
    std::vector<Pad> pads_;
    bool paused_ = false;
    bool minimised_ = false;
    // The window surface shows the last frame unless this is set or the surface changed.
    bool wholeNext_ = true;
    const SDL_Surface* shownSurface_ = nullptr;
    const std::uint32_t* lastPixels_ = nullptr;
    int openedSide_ = 640;  // the window's side as the backend last set it
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    FramePacer pacer_;
    Clock::time_point lastPump_{};
    Clock::time_point lastFullPump_{};
    Clock::time_point quietWaitEnded_{};
    TouchGestures touch_;
    SDL_FingerID fingerId_ = 0;
    bool touchPointer_ = false;  // the pointer is the finger's, until the mouse moves
};

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace kit
