// The SDL2 window's clock: pumping the display only when it has something, and sleeping to the next frame.
#pragma once

#include <chrono>

#include "kit/platform/frame_pacer.h"

namespace kit {

class SdlPacing {
public:
    using Clock = std::chrono::steady_clock;

    // Moves what the display has sent into SDL's queue. While the display is quiet SDL's pump
    // is left out, but it still runs ten times a second for what reaches SDL by other ways
    // (a termination signal, the screen saver's timer, focus changes it holds back, a game
    // controller plugged in). Open controllers (`padsOpen`) are read every time.
    void PumpDisplay(bool padsOpen);
    // The frame loop reads the buttons after the pacing sleep and pumps again at the top of the
    // next frame, microseconds later. That second pump finds nothing new but costs several system
    // calls, most of an idle frame's work; the queue it would fill is read all the same.
    bool PumpedJustNow() const { return Clock::now() - lastPump_ < std::chrono::milliseconds(1); }
    // The game's frames a second from the clock, whatever the display's refresh rate.
    void Pace();
    // Starts again from `now`: after a wait that is not the game's (a paused window, a box).
    void Restart(Clock::time_point now) { pacer_.Restart(now); }

private:
    FramePacer pacer_;
    Clock::time_point lastPump_{};
    Clock::time_point lastFullPump_{};
    Clock::time_point quietWaitEnded_{};
};

}  // namespace kit
