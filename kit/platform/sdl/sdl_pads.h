// Game controllers through SDL2: their buttons and left stick, fed to the kit as they change.
#pragma once

#include <SDL.h>

#include <vector>

#include "kit/input/input.h"

namespace kit {

class SdlPads {
public:
    // Those plugged in now (SDL sends an added event for each) and later. Started once the
    // first frame is shown, which their 10-20 ms would otherwise hold back. An SDL built
    // without them plays on without.
    void Start();
    bool Tried() const { return tried_; }
    bool AnyOpen() const { return !pads_.empty(); }
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    void CloseAll();
    void ButtonChanged(SDL_JoystickID id, Uint8 sdlButton, bool down);
    void AxisMoved(SDL_JoystickID id, Uint8 axis, Sint16 value);
    // SDL drops a controller's presses while the window is inactive, but reading the
    // controllers would turn the pause's wait into polling every millisecond: they are not read
    // during the pause, nothing stays held through it, and what they sent meanwhile is dropped.
    void Pause(bool pausing);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        unsigned held = 0;  // by PadButton
        int x = 0;
        int y = 0;
    };

    unsigned HeldOnPads() const;
    Pad* Find(SDL_JoystickID id);
    void SetHeld(Pad& pad, unsigned held);
    void LetGo(Pad& pad);

    bool tried_ = false;
    bool up_ = false;
    std::vector<Pad> pads_;
};

}  // namespace kit
