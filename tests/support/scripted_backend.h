// Test support: a fake platform with no window whose mouse, close button and answers are set between frames.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/platform/backend.h"

// What a test or benchmark controls on the fake platform; the backend reads it at every
// event pump and every reading of the mouse.
struct ScriptedControls {
    int x = 0;
    int y = 0;
    int buttons = 0;
    int closePresses = 0;   // pressed before the next frame's event pump
    int frames = INT_MAX;   // after this frame the window counts as closed
    bool gone = false;      // the window is gone from the next event pump on
    bool answerYes = false; // the answer to every Yes/No question, unless `decide` is set
    std::function<bool()> decide;  // answers each Yes/No question: true for yes
    int questions = 0;      // Yes/No questions asked so far
    // Called at every present with the frame number and the whole 640 x 640 frame.
    std::function<void(int frame, const std::uint32_t* pixels)> onPresent;
    bool page = false;      // a page in the browser: the program has no end of its own
    bool touch = false;     // the player's input comes from a finger, from the next event pump on
    bool keepEvents = false;
    std::vector<std::string> events;  // "F text", when keepEvents
};

// The backend on `controls`, which must outlive it. No audio device; text from the bundled
// font only, as in the headless runner.
std::unique_ptr<kit::Backend> MakeScriptedBackend(ScriptedControls* controls);
