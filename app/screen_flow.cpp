// The screen flow: each report of a screen becomes the scene list's change, in the order that the
// frames and the event log depend on.
#include "app/screen_flow.h"

#include "app/keeper.h"
#include "app/scene_list.h"
#include "game/game_main.h"
#include "game/pictures.h"
#include "scenes/credit.h"
#include "scenes/diff_selector.h"
#include "scenes/dissolver.h"
#include "scenes/pic_selector.h"
#include "scenes/title.h"

// Carries out each screen change as additions to and removals from the scene list, with the Screen
// value as the layer, so a screen is removed without a pointer to it. Start picks the first scene
// and the screens' reports drive the rest. AddScene runs the new scene's Init at once and
// RemoveScene destroys the old scene at once, so the order of the two calls decides whether both
// exist together.
ScreenFlow screenFlow;

namespace {

void Add(Scene* scene, Screen screen) { AddScene(scene, static_cast<std::int32_t>(screen)); }
void Remove(Screen screen) { RemoveScene(static_cast<std::int32_t>(screen)); }

// The index is not checked here: picture must be a valid position in kPictures.
sGameMain* MakeGame(std::int32_t difficulty, std::int32_t picture)
{
    return new sGameMain(difficulty, kPictures[picture].path);
}

}  // namespace

bool ScreenFlow::Start(const ProgramOptions& options)
{
    // Comes before the other cases, so a test game starts without the kept game being offered.
    if (options.testDifficulty >= 0) {
        Add(MakeGame(options.testDifficulty, options.testPicture), Screen::kGame);
        return false;
    }
    if (options.firstScene) {
        if (Scene* first = options.firstScene()) AddScene(first, options.firstLayer);
        return false;
    }
    // A resumed game takes the same layer as a new one, so later removal by layer works alike;
    // difficulty_ is not set from it.
    if (Scene* resumed = OfferKeptGame()) {
        Add(resumed, Screen::kGame);
        return true;
    }
    Add(new sTitle(), Screen::kTitle);
    return false;
}

void ScreenFlow::StartChosen()
{
    Add(new sDiffSelector(), Screen::kDifficulty);
    Remove(Screen::kTitle);
}

void ScreenFlow::CreditsChosen() { Add(new sCredit(), Screen::kCredits); }

void ScreenFlow::CreditsClosed()
{
    Remove(Screen::kCredits);
    // The title stayed in the list under the credits, so its flag is cleared on the existing
    // scene. The cast leaves a different scene on that layer alone.
    for (const SceneEntry& entry : sceneList) {
        if (entry.layer != static_cast<std::int32_t>(Screen::kTitle)) continue;
        if (auto* title = dynamic_cast<sTitle*>(entry.scene.get())) title->creditsOpen = false;
        break;
    }
}

void ScreenFlow::DifficultyChosen(std::int32_t difficulty)
{
    // Kept because the picture reports carry only the picture, while the game needs both.
    difficulty_ = difficulty;
    Add(new sPicSelector(difficulty), Screen::kPicture);
    Remove(Screen::kDifficulty);
}

void ScreenFlow::PictureChosen(std::int32_t picture)
{
    // The picture screen goes first: the game is added to an empty list.
    Remove(Screen::kPicture);
    // If the picture screen reports during a scene pass, its removal has moved the cursor to the
    // list's end, so the game gets its first Update in the next pass.
    Add(MakeGame(difficulty_, picture), Screen::kGame);
}

void ScreenFlow::OwnPictureChosen(const std::string& path)
{
    Remove(Screen::kPicture);
    Add(new sGameMain(difficulty_, path.c_str()), Screen::kGame);
}

// The screen being left stays listed during the transition; ReturnDone removes both.
void ScreenFlow::ReturnChosen(Screen from) { Add(new sDissolver(from), Screen::kReturn); }

void ScreenFlow::ReturnDone(Screen from)
{
    // Adding the title first means its Init runs while the old screen and the transition still
    // exist, and the list is never empty in between.
    Add(new sTitle(), Screen::kTitle);
    Remove(from);
    Remove(Screen::kReturn);
}
