// The kit's input state: buttons latched between readings, the pointer, close presses and the window's end.
#include "kit/input/input.h"

#include "kit/input/dialog_internal.h"
#include "kit/input/focus_internal.h"

namespace kit {
namespace {

ButtonLatch latch;
int fedState = 0;  // what FeedButtonState last saw
int pointerX = 0;
int pointerY = 0;
int pressX = 0, pressY = 0;
int releaseX = 0, releaseY = 0;
int closePresses = 0;
bool gone = false;
bool touchLast = false;

}  // namespace

void ButtonLatch::Press(int buttons)
{
    held_ |= buttons;
    pressed_ |= buttons;
}

void ButtonLatch::Release(int buttons) { held_ &= ~buttons; }

int ButtonLatch::Read()
{
    const int reading = held_ | pressed_ | tapTail_;
    // Pressed and already released again: a tap, which reads as down once more.
    tapTail_ = pressed_ & ~held_;
    pressed_ = 0;
    return reading;
}

void FeedButtonDown(int button)
{
    if (button & 1) {
        pressX = pointerX;
        pressY = pointerY;
    }
    latch.Press(button & 7);
    fedState |= button & 7;
}

void FeedButtonUp(int button)
{
    if (button & 1) {
        releaseX = pointerX;
        releaseY = pointerY;
    }
    latch.Release(button & 7);
    fedState &= ~(button & 7);
}

void FeedButtonState(int buttons)
{
    buttons &= 7;
    if (const int down = buttons & ~fedState) FeedButtonDown(down);
    if (const int up = fedState & ~buttons) FeedButtonUp(up);
}

void FeedMotion(int x, int y)
{
    // The pointer's own moves take over from the keys; the same place fed again is no move.
    if (x != pointerX || y != pointerY) FocusPointerMoved();
    pointerX = x;
    pointerY = y;
}

void FeedClose()
{
    // With the question already on screen, another press has nothing to ask.
    if (DialogOpen()) return;
    ++closePresses;
}

void FeedGone() { gone = true; }

void FeedTouchUsed(bool touch) { touchLast = touch; }

bool TouchLastUsed() { return touchLast; }

bool CloseUnderWay() { return closePresses > 0 || gone; }

void ResetInput()
{
    latch.Reset();
    fedState = 0;
    pointerX = 0;
    pointerY = 0;
    pressX = pressY = releaseX = releaseY = 0;
    closePresses = 0;
    gone = false;
    touchLast = false;
    ResetFocus();
    ResetPad();
}

int ReadButtons() { return latch.Read(); }
int HeldButtons() { return latch.Held(); }

void PointerPosition(int* x, int* y)
{
    *x = pointerX;
    *y = pointerY;
}

void LeftPressPosition(int* x, int* y)
{
    *x = pressX;
    *y = pressY;
}

void LeftReleasePosition(int* x, int* y)
{
    *x = releaseX;
    *y = releaseY;
}

int TakeClosePresses()
{
    const int presses = closePresses;
    closePresses = 0;
    return presses;
}

bool WindowGoneFed() { return gone; }

}  // namespace kit
