// The platform under the kit: a window backend (SDL2) or a headless one, behind one interface.
#pragma once

#include <chrono>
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

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the window (or its stand-in). On failure returns false with a reason.
    virtual bool Start(const char* caption, std::string* error) = 0;
    virtual void SetCaption(const char* utf8) = 0;
    // Handles pending events. Blocks while the window is inactive or minimised,
    // returning at once when a close is under way. Adds the close-button presses
    // seen to *closePresses; sets *gone when the window was destroyed.
    virtual void Pump(bool closeEndsProgram, int* closePresses, bool* gone) = 0;
    // Paces to 60 frames a second and shows what changed. `pixels` is always the whole
    // 640 x 640 frame (0xFFRRGGBB), valid until the next drawing; `changed` lists the
    // rectangles where it differs from the frame of the last Present: disjoint, inside the
    // frame, at most kMaxChangedRects. Empty means nothing changed: nothing needs sending.
    // The first Present after Start lists the whole frame. A backend may always send more
    // (after an expose, a resize, a dialog): `pixels` holds every pixel of the frame.
    virtual bool Present(const std::uint32_t* pixels, std::span<const FrameRect> changed) = 0;
    virtual int MouseButtons() = 0;
    virtual void MousePosition(int* x, int* y) = 0;
    virtual int MessageBox(const char* text, const char* caption, int kind) = 0;
    // Audio device; false when there is none (the game then runs silently).
    virtual bool OpenAudio(AudioMixFn mix, void* user, int* sampleRate) = 0;
    virtual void LockAudio() {}
    virtual void UnlockAudio() {}
    virtual void CloseAudio() {}
    virtual std::uint32_t Milliseconds() = 0;
    virtual void Shutdown() = 0;
    // Headless runs always use the bundled font and log events.
    virtual bool IsHeadless() const = 0;
    virtual void LogEvent(const char* /*text*/) {}
};

// The backend the kit runs on; the window backend unless set otherwise.
void SetBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
bool HasBackend();

// Number of KitPumpEvents calls so far: the frame now running (0 during start-up).
int FrameNumber();

std::unique_ptr<Backend> MakeWindowBackend();

// Backends report the time they spend waiting (the pacing sleep, an inactive window), which
// does not count as the frame's work in QUORENTA_FRAME_TIMES.
void FrameWaited(std::chrono::steady_clock::duration wait);

}  // namespace kit
