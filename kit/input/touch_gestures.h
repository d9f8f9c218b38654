// Touch as a mouse: a tap is a left click, a long press a right click, a held finger hovers.
#pragma once

namespace kit {

// Turns one finger's touches into the mouse input the game knows. The finger is the pointer
// while it touches. Lifted within half a second without moving, it was a tap: a left press
// and release. Held still for half a second, it is a long press: the right button goes down
// and stays down until the finger lifts. A finger that moves further than a few pixels only
// moves the pointer (to hover over a button, say). Once the finger is off, the pointer leaves
// the frame, so no hover outline stays behind; after a tap it waits until the game has seen
// the click where it happened.
class TouchGestures {
public:
    // Where the gestures go: the kit's input path, or a test's record.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void Motion(int x, int y) = 0;
        virtual void Button(int button, bool down) = 0;
    };

    static constexpr double kLongPressMs = 500.0;
    static constexpr int kSlop = 16;  // frame pixels a finger may wander and still tap
    static constexpr int kOutside = -1;

    // Into the kit's input path, as every backend's touches go.
    TouchGestures();
    explicit TouchGestures(Sink* sink) : sink_(sink) {}

    void Down(int x, int y, double ms);
    void Move(int x, int y, double ms);
    void Up(int x, int y, double ms);
    // The browser took the touch away (a scroll, a system gesture): no click.
    void Cancel();
    // The clock, to fire a long press while the finger rests.
    void Tick(double ms);
    // Called once at the start of every frame: the pointer leaves when its tap has been seen.
    void FrameStarted();

    bool Touching() const { return touching_; }

private:
    void Leave(int framesFromNow);

    Sink* sink_;
    bool touching_ = false;
    bool moved_ = false;
    bool longPress_ = false;
    int startX_ = 0;
    int startY_ = 0;
    double startMs_ = 0.0;
    int leaveIn_ = -1;  // frames until the pointer leaves; -1: it stays
};

}  // namespace kit
