// The screen flow: which screen follows which, and the only code that adds and removes scenes.
//
//   start-up ─ a kept game taken back ──────────────────────────────┐
//      │                                                             v
//   title ── difficulty ── picture ── (wipe) ── game ── results ── return transition ── title
//   │  ^          │            │                  │                      ^
//   credits      Escape       Escape           quit on a page ──────────┘
//   (over it)     └────────────┴────────────────────────────────────────┘
#pragma once

#include <cstdint>

#include "app/program.h"
#include "game/screen_requests.h"

class ScreenFlow final : public ScreenRequests {
public:
    // The first screen: the runner's test game, a test's own scene, the kept game when the player
    // takes it back, else the title. True for a kept game taken back.
    bool Start(const ProgramOptions& options);
    // The difficulty the next game is made with (0 until one is chosen).
    std::int32_t ChosenDifficulty() const { return difficulty_; }

    void StartChosen() override;
    void CreditsChosen() override;
    void CreditsClosed() override;
    void DifficultyChosen(std::int32_t difficulty) override;
    void PictureChosen(std::int32_t picture) override;
    void OwnPictureChosen(const std::string& path) override;
    void ReturnChosen(Screen from) override;
    void ReturnDone(Screen from) override;

private:
    std::int32_t difficulty_ = 0;
};

// The program's one flow; ResetProgramGlobals starts it afresh and makes it the screens' flow.
extern ScreenFlow screenFlow;
