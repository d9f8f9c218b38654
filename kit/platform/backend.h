// The platform under the kit: the SDL2 window, the headless runner or the browser, behind one interface.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kit {

// A rectangle of the frame in frame pixels, half-open: x <= px < x + w, y <= py < y + h.
struct FrameRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// Most rectangles one Present lists; beyond that the kit merges them.
constexpr int kMaxChangedRects = 64;

// Called from the audio thread: add `frames` stereo float frames to `out`
// (interleaved, already zeroed).
using AudioMixFn = void (*)(float* out, int frames, void* user);

// A backend hands every input it sees to the kit through the Feed functions of
// kit/input.h; the kit latches the buttons and decides what keys and close presses mean.
class Backend {
public:
    virtual ~Backend() = default;

    // Opens the window (or its stand-in). On failure returns false with a reason.
    virtual bool Start(const char* caption, std::string* error) = 0;
    // What the player is told, in a box, when Start has failed; `error` above is for stderr.
    virtual const char* StartFailureText(bool english) const = 0;
    // The language the player reads now ("ja", "en"); may come before Start.
    virtual void SetLanguage(const char* /*tag*/) {}
    virtual void SetCaption(const char* utf8) = 0;
    // Handles pending events, feeding them to the kit. Blocks while the window is
    // inactive or minimised, returning at once when a close is under way
    // (kit::CloseUnderWay()).
    virtual void Pump() = 0;
    // Feeds input that arrived since the last Pump; the kit calls it just before it
    // reads the mouse buttons.
    virtual void PollInput() {}
    // Feeds the pointer's position as it is now; the kit calls it when the game asks
    // where the mouse is.
    virtual void PollPointer() {}
    // Paces to the game's frame rate (FrameRate) and shows what changed. `pixels` is always the whole
    // 640 x 640 frame (0xFFRRGGBB), valid until the next drawing; `changed` lists the
    // rectangles where it differs from the frame of the last Present: disjoint, inside the
    // frame, at most kMaxChangedRects. Empty means nothing changed: nothing needs sending.
    // The first Present after Start lists the whole frame. A backend may always send more
    // (after an expose, a resize, a dialog): `pixels` holds every pixel of the frame.
    virtual bool Present(const std::uint32_t* pixels, std::span<const FrameRect> changed) = 0;
    // Full screen (the frame letterboxed on black) or back to the window; false when
    // this backend cannot.
    virtual bool SetFullscreen(bool /*on*/) { return false; }
    // The answer the backend gives to a box itself (KIT_ANSWER_...), or -1 when the
    // player answers it in the window. Headless runs answer from their options.
    virtual int AnswerFor(int /*kind*/) { return -1; }
    // A box outside the window, for when there is none (a failed start-up); returns the
    // answer. This default writes it to stderr and answers no (or OK).
    virtual int ShowSystemMessage(const char* text, const char* caption, int kind);
    // Audio device; false when there is none (the game then runs silently).
    virtual bool OpenAudio(AudioMixFn mix, void* user, int* sampleRate) = 0;
    virtual void LockAudio() {}
    virtual void UnlockAudio() {}
    virtual void CloseAudio() {}
    virtual std::uint32_t Milliseconds() = 0;
    virtual void Shutdown() = 0;
    // True when text must come from the bundled font alone, never the system's fonts, so
    // that frames are the same on every machine (the headless runner and the test fakes).
    virtual bool BundledFontOnly() const = 0;
    // One line of the event log (kit/platform/event_line.h); backends that keep no log drop it.
    virtual void LogEvent(const char* /*text*/) {}
    // Opens the platform's picture chooser, titled `title`, without waiting for it: the file the
    // player picks is fed with kit::FeedPictureFile (from any thread). False where there is none.
    virtual bool ChoosePicture(const char* /*title*/) { return false; }
    // True where every run of the same input must give the same frames (the headless runner): work
    // done off the frame is waited for at the frame that takes it, instead of taking as long as it takes.
    virtual bool WaitsForWork() const { return false; }
    // True in a page, which has no program to end: the close presses that would end it are
    // dropped and the game's quit returns to the title.
    virtual bool PageCannotEnd() const { return false; }
};

// The backend the kit runs on; the window backend unless set otherwise (on the web, the browser).
void SetBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
bool HasBackend();

// Number of frames so far: the frame now running (0 during start-up). Each pass of
// the frame loop is one, and so is each frame a question stays open in the window.
int FrameNumber();

// The frames a second the game asked for (KitScreenMode): the pace of every backend that waits
// between frames, and the headless runner's clock.
constexpr int kDefaultFrameRate = 60;
int FrameRate();

// This platform's own backend: the SDL2 window on the desktop, the page in a browser.
std::unique_ptr<Backend> MakeWindowBackend();

}  // namespace kit
