// The window backend on SDL2: the window, its events, the audio device, the controllers and the pacing put together.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "kit/kit.h"
#include "kit/input/dialog_internal.h"
#include "kit/platform/backend.h"
#include "kit/platform/sdl/desktop.h"
#include "kit/platform/sdl/sdl_audio.h"
#include "kit/platform/sdl/sdl_events.h"
#include "kit/platform/sdl/sdl_pacing.h"
#include "kit/platform/sdl/sdl_pads.h"
#include "kit/platform/sdl/sdl_window.h"
#include "kit/system/frame_times.h"

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;

// Puts the SDL parts behind the one Backend interface: most calls go straight to the member that
// does the work. Start opens the window first, since the picture chooser needs its handle. After
// that Pump takes in events and Present shows a frame and waits out its pace. The event part is
// built on the same window, controllers and pacing that the other calls use, so a pause or a
// message box restarts the one clock Present paces by. Shutdown takes the parts down, SDL itself
// last.
class SdlBackend final : public Backend {
public:
    // KitShutdown closes everything. Nothing is done here: at exit after a lost X
    // connection, SDL calls on the dead display would never return.
    ~SdlBackend() override = default;

    bool Start(const char* caption, std::string* error) override
    {
        if (!window_.Open(caption, error)) return false;
        StartPictureChooser(window_.Handle());
        pacing_.Restart(Clock::now());
        return true;
    }

    const char* StartFailureText(bool english) const override
    {
        return english ? "SDL2 could not start." : "SDL2の初期化に失敗しました。";
    }

    // Only the exact tag "en" counts as English; null, "en-US" or anything else leaves the flag
    // false.
    void SetLanguage(const char* tag) override { english_ = std::string(tag ? tag : "") == "en"; }

    void SetCaption(const char* utf8) override { window_.SetCaption(utf8); }

    void Pump() override { events_.Pump(); }

    void PollInput() override { events_.PollInput(); }

    void PollPointer() override { events_.FeedPointer(); }

    bool Present(const std::uint32_t* pixels, std::span<const FrameRect> changed) override
    {
        // A frame that could not be shown returns before the controllers are started and before
        // any pacing wait.
        if (!window_.Present(pixels, changed)) return false;
        // Controllers wait for the first frame shown, so Start does not spend time on them;
        // Tried() is asked on each later frame.
        if (!pads_.Tried()) pads_.Start();
        pacing_.Pace();
        return true;
    }

    bool SetFullscreen(bool on) override { return window_.SetFullscreen(on); }

    int ShowSystemMessage(const char* text, const char* caption, int kind) override
    {
        SDL_MessageBoxButtonData buttons[2];
        int count = 0;
        if (kind == KIT_MESSAGE_QUESTION_YESNO) {
            // Return answers yes and Escape no; a box with one button gives both keys to OK.
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, KIT_ANSWER_YES, YesLabel()};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, KIT_ANSWER_NO, NoLabel()};
            count = 2;
        } else {
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                          KIT_ANSWER_OK, "OK"};
            count = 1;
        }
        const Uint32 flags = kind == KIT_MESSAGE_ERROR_OK ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        // The null after the flags is the parent window: the box belongs to none.
        SDL_MessageBoxData data{flags, nullptr, caption, text, count, buttons, nullptr};
        int answer = -1;
        const auto before = Clock::now();
        const int shown = SDL_ShowMessageBox(&data, &answer);
        FrameWaited(Clock::now() - before);  // the player's time to answer is no work
        // The answer starts at -1, so a box that closed without a button picked is handled like
        // one that never opened, and its text goes to stderr.
        if (shown != 0 || answer < 0) {
            std::fprintf(stderr, "%s: %s\n", caption, text);
            // A close press whose question cannot be shown still closes.
            answer = kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_YES : KIT_ANSWER_OK;
        }
        // Pacing starts afresh from now, or the time the box stood open would count against the
        // next frame.
        pacing_.Restart(Clock::now());
        window_.ShowWholeNext();  // the box may have covered the window
        return answer;
    }

    bool OpenAudio(AudioMixFn mix, void* user, int* sampleRate) override { return audio_.Open(mix, user, sampleRate); }
    void LockAudio() override { audio_.Lock(); }
    void UnlockAudio() override { audio_.Unlock(); }
    void CloseAudio() override { audio_.Close(); }

    std::uint32_t Milliseconds() override
    {
        // Counted from the steady clock's own arbitrary start, so only differences mean anything.
        // The cast wraps after 2^32 ms, about 49.7 days; unsigned subtraction stays right across
        // one wrap.
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }

    void Shutdown() override
    {
        // Audio goes first, so the mixer is no longer called while the rest is torn down.
        audio_.Close();
        pads_.CloseAll();
        StopPictureChooser();
        window_.Close();
        SDL_Quit();
    }

    bool BundledFontOnly() const override { return false; }

    bool ChoosePicture(const char* title) override { return ChoosePictureOnDesktop(title, english_); }

private:
    SdlWindow window_;
    SdlAudio audio_;
    SdlPads pads_;
    SdlPacing pacing_;
    // Must stay declared below the three members it is given: members are constructed in the order
    // of declaration.
    SdlEvents events_{window_, pads_, pacing_};
    bool english_ = false;  // the chooser's filter is named in the player's language
};

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace kit
