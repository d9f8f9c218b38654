// The program: start-up, the frame loop and shutdown, on whatever kit backend is set.
#pragma once

#include <optional>

#include "game/texts.h"

class Scene;

struct ProgramOptions {
    // The runner's test game: straight into a game of this difficulty (0 ... 3, -1 none) on
    // picture testPicture, instead of the title.
    int testDifficulty = -1;
    int testPicture = 0;
    // Test fixtures only: builds the first scene instead of the title
    // (called where the title would be added; may return nullptr for none).
    Scene* (*firstScene)() = nullptr;
    int firstLayer = 100;
    // The language the game is played in, whatever the player chose on the title (the runner's
    // --lang); none: the player's choice where one is kept, else `systemLanguage`.
    std::optional<Language> language;
    Language systemLanguage = Language::kJapanese;
};

// Runs the whole program; returns its exit status.
int RunProgram(const ProgramOptions& options = {});

// Resets the shared globals and the screen flow to their start values (a program run starts
// with them) and makes the flow the one the screens report to.
void ResetProgramGlobals();
