// The headless backend: no window, no audio device, scripted mouse, frames kept in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kit/platform/backend.h"

namespace kit {

// One line of an input script, taking effect before that frame's reading:
//  "F X Y B"      from frame F on, the mouse is at (x, y) with `buttons` down;
//  "F close"      the close button is pressed;
//  "F tap X Y B"  the mouse moves to (x, y) and `buttons` go down and up again;
//  "F key NAME"   a key is pressed and released (NAME as SDL names keys; "Alt+" in
//                 front while an Alt key is held).
//  "F touch ..."  a finger on a touch screen, as the page takes it (kit/input/touch_gestures.h).
//  "F drop PATH"  a file dropped on the window (`key` its path).
struct HeadlessInput {
    // KeyUp: a key let go. Pad: a pad button (`key` its name) pressed and released, or only
    // pressed (buttons 1) or only released (buttons 2). Stick: the left stick at (x, y).
    // Touch: a finger at (x, y) that goes down (buttons 1), moves (0) or lifts (2), or goes down
    // and lifts again (3).
    enum Kind { Mouse, Close, Tap, Key, KeyUp, Pad, Stick, Touch, Drop };
    int frame = 0;
    Kind kind = Mouse;
    int x = 0;
    int y = 0;
    int buttons = 0;
    std::string key;
};

struct HeadlessOptions {
    std::vector<HeadlessInput> input;  // in file order
    int frames = 600;                  // after this frame the window counts as closed
    std::map<int, std::string> shots;  // frame -> PNG path
    bool answerYes = false;            // answer to every Yes/No box
    bool pace = false;                 // wait for each 60 Hz tick as the window does (measurements)
    // Instead: the box is drawn in the frame and answered by the script's keys and
    // clicks; each frame it stays open is a frame of the run, the game's own standing still.
    bool answerByInput = false;
    std::string eventsPath;            // empty: no events file
    // Tests: called at every present with the frame number and the frame.
    std::function<void(int frame, const std::uint32_t* pixels)> onPresent;
    // Tests: called at every present with the rectangles said to have changed.
    std::function<void(int frame, const std::uint32_t* pixels, std::span<const FrameRect> changed)> onChanges;
    // Tests: every event line ("F text") is appended here too.
    std::vector<std::string>* events = nullptr;
    // Tests: make Start fail, as with no display.
    bool failStart = false;
};

std::unique_ptr<Backend> MakeHeadlessBackend(HeadlessOptions options);

// Parses an input script; on a malformed line returns false with a message naming it.
bool ParseInputScript(const std::string& text, std::vector<HeadlessInput>* out, std::string* error);

}  // namespace kit
