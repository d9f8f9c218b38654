// The game scene: construction, resource loading, the frame's Update (play, then preparation) and release.
#include "game/game_main.h"

#include <algorithm>

#include "game/game_observer.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "game/texts.h"
#include "kit/kit.h"

namespace {

// A picture that cannot be loaded (or reports no size) is laid out as this usual size; its
// pieces stay blank.
constexpr std::int32_t kFallbackWidth = 640;
constexpr std::int32_t kFallbackHeight = 480;

}  // namespace

sGameMain::sGameMain(std::int32_t level, const char* path)
    : difficulty(std::clamp(level, 0, 3)), picturePath(path ? path : "")
{
    const int pictureImage = KitImageFromFile(picturePath.c_str());
    int width = 0;
    int height = 0;
    if (KitImageSize(pictureImage, &width, &height) != 0 || width <= 0 || height <= 0) {
        width = kFallbackWidth;
        height = kFallbackHeight;
    }
    view.SetPicture(pictureImage, width, height);

    static_cast<BoardModel&>(*this) = BoardModel::ForDifficulty(difficulty);
    view.FitBoard();
    prep.Start(picturePath.c_str(), CellCount());
    showingSolution = 0;
}

sGameMain::sGameMain(std::int32_t level, const char* path, ResumedGame kept) : sGameMain(level, path)
{
    resume = std::move(kept);
    resumed = true;
}

void sGameMain::EndKept()
{
    resumed = false;
    if (GameObserver* observer = GamesObserver()) observer->Ended(*this);
}

void sGameMain::Init()
{
    bigFont = KitFontNew("メイリオ", 32, 0, 0);
    howToImage = KitImageFromFile(PictureInLanguage("howToPlay.png").c_str());
    clearedImage = KitImageFromFile(PictureInLanguage("cleared.png").c_str());
    undoSound = KitSoundFromFile("res/snd/undo.wav", 3);
    rotateSound = KitSoundFromFile("res/snd/rotate.wav", 3);
    clearSound = KitSoundFromFile("res/snd/clear.wav", 3);
}

void sGameMain::Update()
{
    if (play.RunsPlayFrames()) {
        // The argument 1 also clears the request, so each press asks once.
        if (play.AsksBeforeQuit() && !quitting && KitCloseRequested(1) != 0) {
            if (KitMessageBox(T(Text::kQuitQuestion), T(Text::kQuitCaption), KIT_MESSAGE_QUESTION_YESNO) == KIT_ANSWER_YES) {
                // The player's own end: the game is not offered again.
                EndKept();
                if (KitProgramCanEnd() == 1) {
                    quitRequested = true;
                    return;
                }
                // A page has no program to end: back to the title through the fade that
                // follows a finished game, with the close press ending nothing meanwhile.
                quitting = true;
                moves.ForgetWaiting();  // nor does a turn or undo asked for before
                KitCloseEndsProgram(1);
                Screens().ReturnChosen(Screen::kGame);
            }
        }
        PlayFrame();
    }
    if (prep.Runs()) PrepareStep();
}

sGameMain::~sGameMain()
{
    if (GameObserver* observer = GamesObserver()) observer->Gone(*this);
    prep.Release();
    KitHandleFree(view.PictureImage());
    KitHandleFree(howToImage);
    KitHandleFree(howToTouchImage);
    KitFontFree(bigFont);
    KitHandleFree(clearSound);
    KitHandleFree(rotateSound);
    KitHandleFree(clearedImage);
    KitHandleFree(undoSound);
}
