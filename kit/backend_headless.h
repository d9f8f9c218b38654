// The headless backend: no window, no audio device, scripted mouse, frames kept in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/backend.h"

namespace kit {

// One line of an input script: from `frame` on, the mouse is at (x, y) with
// `buttons` down; or, with `close`, the close button is pressed before that
// frame's KitPumpEvents.
struct HeadlessInput {
    int frame = 0;
    bool close = false;
    int x = 0;
    int y = 0;
    int buttons = 0;
};

struct HeadlessOptions {
    std::vector<HeadlessInput> input;  // in file order
    int frames = 600;                  // after this frame the window counts as closed
    std::map<int, std::string> shots;  // frame -> PNG path
    bool answerYes = false;            // answer to every Yes/No box
    std::string eventsPath;            // empty: no events file
    // Tests: called at every present with the frame number and the frame.
    std::function<void(int frame, const std::uint32_t* pixels)> onPresent;
    // Tests: every event line ("F text") is appended here too.
    std::vector<std::string>* events = nullptr;
    // Tests: make Start fail, as with no display.
    bool failStart = false;
};

std::unique_ptr<Backend> MakeHeadlessBackend(HeadlessOptions options);

// Parses an input script; on a malformed line returns false with a message naming it.
bool ParseInputScript(const std::string& text, std::vector<HeadlessInput>* out, std::string* error);

}  // namespace kit
