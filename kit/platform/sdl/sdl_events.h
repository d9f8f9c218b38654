// The SDL2 window's events: mouse, touch screen, keys, controllers, dropped files and the window's own, fed to the kit.
#pragma once

#include <SDL.h>

#include "kit/input/touch_gestures.h"

namespace kit {

class SdlPacing;
class SdlPads;
class SdlWindow;

class SdlEvents {
public:
    SdlEvents(SdlWindow& window, SdlPads& pads, SdlPacing& pacing) : window_(window), pads_(pads), pacing_(pacing) {}

    // Handles pending events. Inactive or minimised, waits for the window to come back, so the
    // whole game, its clock included, stands still; a close ends the wait at once.
    void Pump();
    // Button and finger events that came in since the pump, taken out of the queue ahead of
    // the rest, so the reading sees every press.
    void PollInput();
    // The pointer in frame pixels, fed to the kit; after a touch the finger's (or none, once it
    // has left) until the mouse itself moves.
    void FeedPointer();

private:
    void Handle(const SDL_Event& event);
    void HandleWindow(const SDL_WindowEvent& event);
    void Finger(Uint32 type, const SDL_TouchFingerEvent& finger);
    void MouseTakesOver();

    SdlWindow& window_;
    SdlPads& pads_;
    SdlPacing& pacing_;
    bool paused_ = false;
    bool minimised_ = false;
    TouchGestures touch_;
    SDL_FingerID fingerId_ = 0;
    bool touchPointer_ = false;  // the pointer is the finger's, until the mouse moves
};

}  // namespace kit
