// The status bar: its boxes, what the mouse is on, and its drawing. It reports clicks and holds;
// the play flow decides what they do.
#pragma once

#include <cstdint>
#include <functional>

#include "kit/kit.h"

// A button's box in the bar, relative to the bar's top; right and bottom are just outside it.
struct BarButton {
    int left;
    int top;
    int right;
    int bottom;
    int CentreX() const { return (left + right) / 2; }
    int CentreY(std::int32_t barTop) const { return barTop + (top + bottom) / 2; }
    bool Contains(int x, int y, std::int32_t barTop) const
    {
        return x >= left && x < right && y >= barTop + top && y < barTop + bottom;
    }
};

class StatusBar {
public:
    static constexpr std::int32_t kHeight = 64;
    static constexpr BarButton kUndoButton{512, 16, 624, 48};
    static constexpr BarButton kPictureButton{384, 16, 496, 48};

    // What the bar shows this frame, taken before the frame's undo can start.
    struct Look {
        std::int32_t top = 0;       // slides up during the clear animation
        bool animating = false;     // a rotation runs
        std::int32_t animFrame = -1;
        bool undoRunning = false;   // the running rotation is an undo
        bool undoEnabled = false;   // a move can be taken back now
        bool showingSolution = false;
        bool quitting = false;      // fading out to the title: nothing reacts
    };
    // What the mouse does on the bar this frame.
    struct Report {
        bool onUndo = false;        // the mouse is on the undo button
        bool undoClicked = false;   // a left click on it
        bool pictureHeld = false;   // the mouse rests on the finished-picture button
    };

    // The keys for the two buttons click or rest on them as the mouse would; `undoTakes`: a click
    // on the undo button would take a move back, now or once the running turn ends.
    static void OfferFocusActions(std::int32_t top, bool undoTakes);
    static Report Hits(const Look& look);
    // drawUndoOutline outlines the hexagon the undo takes back, in the colour given.
    static void Draw(const Look& look, const Report& report, std::int32_t moveCount, std::int32_t playFrame,
                     const std::function<void(KitColour)>& drawUndoOutline);
};
