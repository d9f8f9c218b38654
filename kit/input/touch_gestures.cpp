// Touch as a mouse: a tap is a left click, a long press a right click, a held finger hovers.
#include "kit/input/touch_gestures.h"

#include <cstdlib>

#include "kit/input/input.h"

namespace kit {
namespace {

// Where every backend's touches go.
class KitInputSink final : public TouchGestures::Sink {
public:
    void Motion(int x, int y) override { FeedMotion(x, y); }
    void Button(int button, bool down) override
    {
        if (down) {
            FeedButtonDown(button);
        } else {
            FeedButtonUp(button);
        }
    }
};

KitInputSink kitInput;

}  // namespace

TouchGestures::TouchGestures() : sink_(&kitInput) {}

void TouchGestures::Down(int x, int y, double ms)
{
    if (touching_) return;  // a second finger is not a second pointer
    touching_ = true;
    moved_ = false;
    longPress_ = false;
    startX_ = x;
    startY_ = y;
    startMs_ = ms;
    leaveIn_ = -1;
    sink_->Motion(x, y);
}

void TouchGestures::Move(int x, int y, double ms)
{
    if (!touching_) return;
    Tick(ms);
    if (std::abs(x - startX_) > kSlop || std::abs(y - startY_) > kSlop) moved_ = true;
    sink_->Motion(x, y);
}

void TouchGestures::Up(int x, int y, double ms)
{
    if (!touching_) return;
    Tick(ms);
    touching_ = false;
    if (longPress_) {
        sink_->Button(2, false);
        Leave(1);
        return;
    }
    if (moved_ || std::abs(x - startX_) > kSlop || std::abs(y - startY_) > kSlop) {
        Leave(1);
        return;
    }
    // The click lands where the finger went down, which is where the pointer still is.
    sink_->Button(1, true);
    sink_->Button(1, false);
    // Seen as a click in the next frame; the pointer stays there through it.
    Leave(2);
}

void TouchGestures::Cancel()
{
    if (!touching_) return;
    touching_ = false;
    if (longPress_) sink_->Button(2, false);
    Leave(1);
}

void TouchGestures::Tick(double ms)
{
    if (touching_ && !moved_ && !longPress_ && ms - startMs_ >= kLongPressMs) {
        longPress_ = true;
        sink_->Button(2, true);
    }
}

void TouchGestures::FrameStarted()
{
    if (leaveIn_ < 0) return;
    if (leaveIn_ > 0) --leaveIn_;
    if (leaveIn_ == 0) {
        leaveIn_ = -1;
        sink_->Motion(kOutside, kOutside);
    }
}

void TouchGestures::Leave(int framesFromNow)
{
    leaveIn_ = framesFromNow;
}

}  // namespace kit
