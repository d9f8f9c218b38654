// The kit's system part: start-up and shutdown, event pumping, presenting, input, close rules, random numbers.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/platform/backend.h"
#include "kit/draw/blend.h"
#include "kit/files/decoded_files.h"
#include "kit/draw/draw_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/system/frame_times.h"
#include "kit/system/handles.h"
#include "kit/system/mute_sign.h"
#include "kit/system/random.h"
#include "kit/platform/memory.h"
#include "kit/draw/image_store.h"
#include "kit/input/bindings_internal.h"
#include "kit/input/input.h"
#include "kit/input/focus_internal.h"
#include "kit/input/keys_internal.h"
#include "kit/kit.h"
#include "kit/sound/sound_internal.h"

namespace kit {
namespace {

// Set through SetBackend or made by the first KitStartup. KitShutdown leaves it in place, so a
// later start uses the same object.
std::unique_ptr<Backend> backend;
bool started = false;
bool closeEndsProgram = true;
bool closeRequested = false;
// Once true it stays so until the next start or shutdown, and every KitPumpEvents call until then
// returns -1.
bool windowGone = false;
int frameNumber = 0;
int frameRate = kDefaultFrameRate;
bool startWindowed = true;
std::string caption;
std::string language = "ja";
RandomEngine generator;

}  // namespace

void SetBackend(std::unique_ptr<Backend> next) { backend = std::move(next); }
bool KitStarted() { return started; }
int NextFrame() { return ++frameNumber; }
Backend& CurrentBackend() { return *backend; }
bool HasBackend() { return backend != nullptr; }
int FrameNumber() { return frameNumber; }
int FrameRate() { return frameRate; }
void SeedRandom(std::uint32_t seed) { generator.seed(seed); }

}  // namespace kit

using namespace kit;

int KitScreenMode(int width, int height, int hz)
{
    // Only the kit's own frame size is accepted, at 1 to 1000 hz and before start-up; a refused
    // call leaves the earlier rate in force.
    if (started || width != KIT_FRAME_SIZE || height != KIT_FRAME_SIZE || hz <= 0 || hz > 1000) return -1;
    frameRate = hz;
    return 0;
}

int KitWindowCaption(const char* text)
{
    if (!text) return -1;
    caption = text;
    KitLogEvent((std::string("caption ") + text).c_str());
    // Before start-up the caption is only stored, and KitStartup hands it to Backend::Start.
    if (started) backend->SetCaption(text);
    return 0;
}

int KitChangeWindowMode(int windowed)
{
    if (started) return -1;
    startWindowed = windowed != 0;
    return 0;
}

const char* KitStartFailureText()
{
    return kit::HasBackend() ? kit::CurrentBackend().StartFailureText(language == "en") : "";
}

void KitPlayerLanguage(const char* tag)
{
    if (!tag) return;
    // Kept even without a backend, because KitStartup passes it on to the window backend it makes.
    language = tag;
    if (HasBackend()) backend->SetLanguage(tag);
}

int KitStartup()
{
    if (started) return 0;
    if (!backend) {
        backend = MakeWindowBackend();
        backend->SetLanguage(language.c_str());
    }
    frameNumber = 0;
    closeEndsProgram = true;
    closeRequested = false;
    windowGone = false;
    ResetInput();
    ResetKeys();
    // The clear colour set before start-up is kept.
    const KitColour clear = CurrentDrawState().clearColour;
    ResetDrawState();
    // ResetDrawState would lose the saved colour, so it is split and set again: 0x102030 goes in
    // as 16, 32, 48.
    KitClearColour(static_cast<int>(clear >> 16), static_cast<int>((clear >> 8) & 0xFF), static_cast<int>(clear & 0xFF));

    std::uint32_t seed = backend->Milliseconds();
    if (const char* text = std::getenv("QUORENTA_SEED")) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text, &end, 10);
        // The whole text must be a decimal number: "12x" stops at the x and keeps the clock's
        // seed, as does empty text. Larger values keep their low 32 bits, so 4294967297 seeds with
        // 1.
        if (end != text && *end == '\0') seed = static_cast<std::uint32_t>(value);
    }
    generator.seed(seed);

    std::string error;
    // On failure started stays false but the backend remains, so KitStartFailureText can still ask
    // it for the reason and KitStartup can be called again.
    if (!backend->Start(caption.c_str(), &error)) {
        std::fprintf(stderr, "quorenta: could not start: %s\n", error.c_str());
        return -1;
    }
    started = true;
    if (!startWindowed) StartFullscreen();
    StartChangeTracking();
    StartPrefetch();
    OpenFrameTimes();
    StartAudio();
    // Fresh pages are dear in the middle of a game's preparation and cheap here.
    PrepareMemory();
    return 0;
}

int KitPumpEvents()
{
    // Counts calls even before start-up, when the pump itself fails.
    ++frameNumber;
    if (!started) return -1;
    // Comes before the windowGone return, so the frame before this one still gets its line when
    // the window has gone.
    BeginFrameTime(frameNumber);
    if (windowGone) return -1;
    FocusFrameStarted();
    backend->Pump();
    const int presses = TakeClosePresses();
    if (WindowGoneFed()) windowGone = true;
    if (presses > 0) {
        if (closeEndsProgram) {
            // A page has nothing to end to: such a press does nothing there.
            if (!backend->PageCannotEnd()) windowGone = true;
        } else {
            // Several presses in one pump make a single request, which stays set until
            // KitCloseRequested(1), a start or a shutdown.
            closeRequested = true;
        }
    }
    return windowGone ? -1 : 0;
}

int KitPresent()
{
    if (!started) return -1;
    // Without recording there is no list of changes, so the whole frame counts as changed.
    // Otherwise DrawFrameChanges, being an argument, finishes before the mute sign is drawn over
    // the pixels.
    if (!Recording()) {
        const FrameRect whole{0, 0, KIT_FRAME_SIZE, KIT_FRAME_SIZE};
        return PresentWithMuteSign(*backend, FramePixels(), std::span<const FrameRect>(&whole, 1)) ? 0 : -1;
    }
    return PresentWithMuteSign(*backend, FramePixels(), DrawFrameChanges()) ? 0 : -1;
}

int KitShutdown()
{
    CloseFrameTimes();  // the last frame ends here, not after the clean-up
    StopChangeTracking();
    StopPrefetch();
    KitSoftImageFreeAll();
    KitSoundFreeAll();
    FreeAllImages();
    FreeAllFonts();
    // The releases above run even if the kit never started, since fonts can be opened without it;
    // audio and backend are stopped only after a successful start.
    if (started) {
        CloseFrameTimes();
        StopAudio();
        backend->Shutdown();
    }
    started = false;
    frameNumber = 0;
    // The next start asks again.
    frameRate = kDefaultFrameRate;
    // Screen rate and window mode must be chosen again for the next start, while caption and
    // language carry over.
    startWindowed = true;
    ResetBindings();
    closeEndsProgram = true;
    closeRequested = false;
    windowGone = false;
    ResetInput();
    return 0;
}

int KitMouseButtons()
{
    if (!started) return 0;
    backend->PollInput();
    return ReadButtons();
}

int KitMousePosition(int* x, int* y)
{
    int mx = 0;
    int my = 0;
    if (started) {
        backend->PollPointer();
        PointerPosition(&mx, &my);
        FocusPointer(&mx, &my);
    }
    // Either pointer may be null. Before start-up the position is 0, 0.
    if (x) *x = mx;
    if (y) *y = my;
    return 0;
}

int KitCloseEndsProgram(int flag)
{
    closeEndsProgram = flag != 0;
    return 0;
}

int KitCloseRequested(int clear)
{
    const int result = closeRequested ? 1 : 0;
    // The result is taken before clearing, so the call that clears still reports the request.
    // Values other than 1 only read.
    if (clear == 1 && !closeEndsProgram) closeRequested = false;
    return result;
}

int KitTouchInput() { return started && TouchLastUsed() ? 1 : 0; }

// Without a backend the answer is 1.
int KitProgramCanEnd() { return backend && backend->PageCannotEnd() ? 0 : 1; }

namespace kit {

bool CloseAsksFirst() { return !closeEndsProgram; }

}  // namespace kit

// Each call with max of 0 or more moves the shared sequence on by one draw. With max 9, a draw of
// 0x80000000 gives 5.
int KitRandom(int max) { return DrawRandom(generator, max); }

void KitDebugLog(const char* text)
{
    // The environment is read at the first call only; later changes to the variable have no
    // effect.
    static const bool enabled = std::getenv("QUORENTA_DEBUG") != nullptr;
    if (enabled && text) std::fputs(text, stderr);
}

void KitLogEvent(const char* text)
{
    if (backend && text) backend->LogEvent(text);
}
