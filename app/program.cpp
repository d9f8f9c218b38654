// The program: start-up, one pass of the frame loop per frame, and the shutdown.
#include "app/program.h"

#include <cstdint>
#include <limits>

#include "app/keeper.h"
#include "app/picture_keeper.h"
#include "app/key_bindings.h"
#include "app/scene_list.h"
#include "app/screen_flow.h"
#include "game/language_choice.h"
#include "game/shared_state.h"
#include "game/texts.h"
#include "kit/kit.h"

void ResetProgramGlobals()
{
    leftHeldFrames = 0;
    rightHeldFrames = 0;
    quitRequested = false;
    uiFont = -1;
    decideSound = -1;
    bgmSound = -1;
    screenFlow = ScreenFlow{};
    UseScreenRequests(&screenFlow);
}

namespace {

void Shutdown()
{
    DestroyAllScenes();
    KitSoftImageFreeAll();
    KitSoundFreeAll();
    KitShutdown();
}

// A button held for over a year stays at the largest count instead of overflowing.
std::int32_t HeldOneMoreFrame(std::int32_t held)
{
    return held < std::numeric_limits<std::int32_t>::max() ? held + 1 : held;
}

void RunFrameLoop()
{
    for (;;) {
        if (KitPumpEvents() != 0) return;
        if (KitClearFrame() != 0) return;
        if (!RunScenePass()) return;
        ForgetUntakenPictureFiles();
        if (KitPresent() != 0) return;
        const int buttons = KitMouseButtons();
        leftHeldFrames = (buttons & 1) ? HeldOneMoreFrame(leftHeldFrames) : 0;
        rightHeldFrames = (buttons & 2) ? HeldOneMoreFrame(rightHeldFrames) : 0;
    }
}

}  // namespace

int RunProgram(const ProgramOptions& options)
{
    ResetProgramGlobals();
    UseLanguage(options.language.value_or(options.systemLanguage));
    KitScreenMode(640, 640, 60);
    KitWindowCaption("Initializing...");
    KitChangeWindowMode(1);
    KitClearColour(255, 255, 255);
    BindGameKeys();
    if (KitStartup() != 0) {
        // A failed start is a failure: say so, in the platform's words, and end with a non-zero status.
        KitMessageBox(KitStartFailureText(), T(Text::kStartFailedTitle), KIT_MESSAGE_ERROR_OK);
        Shutdown();
        return 1;
    }
    RestoreSettings();
    if (!options.language) {
        if (const std::optional<Language> kept = KeptLanguage()) UseLanguage(*kept);
    }
    KitWindowCaption(T(Text::kCaption));

    StartKeeping(!options.firstScene && options.testDifficulty < 0);
    const bool resumed = screenFlow.Start(options);
    uiFont = KitFontNew("メイリオ", 16, 1, 0);
    decideSound = KitSoundFromFile("res/snd/decide.wav", 3);
    bgmSound = KitSoundFromFile("res/snd/bgm.wav", 3);
    if (resumed) {
        // The music of a game, as the difficulty selection would have started it.
        KitSoundVolume(255, bgmSound);
        KitSoundPlay(bgmSound, KIT_PLAY_LOOP, 1);
    }

    RunFrameLoop();
    Shutdown();  // a game still on is kept as its scene goes
    FinishKeeping();
    return 0;
}
