// Test support: builds the runner's input scripts ("F X Y B" lines) frame by frame.
#pragma once

#include <string>

struct Script {
    std::string text;
    // From `frame` on the mouse is at (x, y) with `buttons` down.
    Script& At(int frame, int x, int y, int buttons = 0)
    {
        text += std::to_string(frame) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(buttons) + "\n";
        return *this;
    }
    // A press seen at one frame end only: the held count is 1 during `frame`, 0 after it.
    Script& Click(int frame, int x, int y, int buttons = 1) { return At(frame - 1, x, y, buttons).At(frame, x, y, 0); }
};
