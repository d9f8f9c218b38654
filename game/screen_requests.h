// The screens of the program by their layers, and what a screen may ask of the screen flow
// (app/screen_flow.h), which alone adds and removes scenes.
#pragma once

#include <cstdint>
#include <string>

// Each screen's layer orders the scene list (higher draws over lower) and names it in the event
// log ("add-scene 300").
enum class Screen : std::int32_t {
    kTitle = 100,
    kCredits = 150,
    kPicture = 200,
    kDifficulty = 300,
    kGame = 400,
    kReturn = 999,
};

// What happened on a screen. The flow carries the change out at once, inside the asking scene's
// Update: where a call says the scene is gone, it must touch nothing of its own afterwards.
class ScreenRequests {
public:
    // The title's "ゲームスタート": the difficulty screen follows; the title is gone.
    virtual void StartChosen() = 0;
    // The title's "クレジット": the credits lie over the title until clicked away.
    virtual void CreditsChosen() = 0;
    // The credits were clicked away: the overlay is gone, the title takes clicks again.
    virtual void CreditsClosed() = 0;
    // Difficulty 0 ... 3 chosen: the picture screen follows; the difficulty screen is gone.
    virtual void DifficultyChosen(std::int32_t difficulty) = 0;
    // Picture 0 ... 5 confirmed and wiped in: the game of the chosen difficulty on it follows;
    // the picture screen is gone.
    virtual void PictureChosen(std::int32_t picture) = 0;
    // The same for one of the player's own pictures, by the path of its PNG.
    virtual void OwnPictureChosen(const std::string& path) = 0;
    // Back to the title from `from` (Escape on a menu, the results' click, the player's own end on
    // a page): the return transition lies over it.
    virtual void ReturnChosen(Screen from) = 0;
    // The return transition's last frame: a new title; `from` and the transition are gone.
    virtual void ReturnDone(Screen from) = 0;

protected:
    ~ScreenRequests() = default;
};

// The flow the screens report to; the program sets it before the first screen.
void UseScreenRequests(ScreenRequests* flow);
ScreenRequests& Screens();
