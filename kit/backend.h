// The platform under the kit: a window backend (SDL2) or a headless one, behind one interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kit {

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
    // Shows the 640 x 640 frame (0xFFRRGGBB pixels) and paces to 60 frames a second.
    virtual bool Present(const std::uint32_t* pixels) = 0;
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

}  // namespace kit
