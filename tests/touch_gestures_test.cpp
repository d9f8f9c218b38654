// Touch as a mouse: taps, long presses, wandering fingers, cancels and where the pointer goes after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/input/touch_gestures.h"

namespace {

// Writes motions and buttons into one list, so a case checks their order relative to each other as
// well as their values.
class Record : public kit::TouchGestures::Sink {
public:
    void Motion(int x, int y) override { log.push_back("at " + std::to_string(x) + "," + std::to_string(y)); }
    void Button(int button, bool down) override
    {
        // Gives "down 1" for a left press and "down 2" for a right one.
        log.push_back((down ? "down " : "up ") + std::to_string(button));
    }
    std::vector<std::string> log;
};

// One step of a touch script: d(own), m(ove), u(p) at (x, y) and time t; c(ancel); t(ick) at t;
// f(rame start).
struct Step {
    // The defaults let {'f'} and {'c'} stand alone. A tick uses only the time but must fill x and
    // y to reach it, as in {'t', 0, 0, 1499}.
    char what;
    int x = 0;
    int y = 0;
    double t = 0;
};

// The log has to match exactly: an extra event fails the case just as a missing one does.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
};

TEST(TouchGestures, FingersBecomeClicksHoversAndLeaves)
{
    // Several cases sit on a limit. A tick 499 ms after the touch does nothing and one at 500
    // presses right; 16 pixels off on both axes still taps, while 17 on one axis does not, even if
    // the finger comes back. After a tap the pointer outlives the first frame start and is gone by
    // the third, leaving once; after a long press, a wander or a cancel it leaves at the first.
    const Case cases[] = {
        {"a tap clicks left; the pointer stays through the frame that sees it",
         {{'d', 100, 200, 0}, {'m', 110, 190, 50}, {'u', 110, 190, 120}, {'f'}},
         {"at 100,200", "at 110,190", "down 1", "up 1"}},
        {"... two frames on",
         {{'d', 100, 200, 0}, {'u', 100, 200, 120}, {'f'}, {'f'}, {'f'}},
         {"at 100,200", "down 1", "up 1", "at -1,-1"}},
        {"half a second still is a right press, held until the finger lifts",
         {{'d', 5, 6, 1000}, {'t', 0, 0, 1499}, {'t', 0, 0, 1500}, {'t', 0, 0, 1900}, {'m', 30, 40, 2000},
          {'u', 30, 40, 2100}, {'f'}},
         {"at 5,6", "down 2", "at 30,40", "up 2", "at -1,-1"}},
        {"a long press fires on the move or lift that comes after it, if no tick did",
         {{'d', 5, 6, 0}, {'u', 5, 6, 700}, {'f'}},
         {"at 5,6", "down 2", "up 2", "at -1,-1"}},
        {"a finger that wanders is only a pointer: no click, no long press",
         {{'d', 300, 300, 0}, {'m', 317, 300, 100}, {'m', 300, 300, 200}, {'t', 0, 0, 900}, {'u', 300, 300, 1000},
          {'f'}},
         {"at 300,300", "at 317,300", "at 300,300", "at -1,-1"}},
        {"lifted far from where it went down: no click",
         {{'d', 300, 300, 0}, {'u', 300, 340, 100}, {'f'}},
         {"at 300,300", "at -1,-1"}},
        {"within the slop it still taps",
         {{'d', 300, 300, 0}, {'m', 316, 284, 50}, {'u', 316, 284, 100}},
         {"at 300,300", "at 316,284", "down 1", "up 1"}},
        {"a cancelled touch clicks nothing and lets a long press go",
         {{'d', 1, 2, 0}, {'c'}, {'f'}, {'d', 3, 4, 1000}, {'t', 0, 0, 1600}, {'c'}, {'f'}},
         {"at 1,2", "at -1,-1", "at 3,4", "down 2", "up 2", "at -1,-1"}},
        {"a second finger is no second pointer",
         {{'d', 10, 10, 0}, {'d', 500, 500, 10}, {'u', 10, 10, 100}, {'u', 500, 500, 110}},
         {"at 10,10", "down 1", "up 1"}},
        {"a new touch before the pointer has left keeps it",
         {{'d', 10, 10, 0}, {'u', 10, 10, 100}, {'d', 20, 20, 150}, {'f'}, {'f'}, {'f'}},
         {"at 10,10", "down 1", "up 1", "at 20,20"}},
    };
    for (const Case& c : cases) {
        // The cases share one assertion, so the trace is what names the failing one.
        SCOPED_TRACE(c.name);
        // New for each case so that no finger or pointer state carries over, and declared before
        // `touch`, which holds a pointer to it, so that it is destroyed after it.
        Record record;
        kit::TouchGestures touch(&record);
        for (const Step& s : c.steps) {
            switch (s.what) {
            case 'd': touch.Down(s.x, s.y, s.t); break;
            case 'm': touch.Move(s.x, s.y, s.t); break;
            case 'u': touch.Up(s.x, s.y, s.t); break;
            case 'c': touch.Cancel(); break;
            case 't': touch.Tick(s.t); break;
            // Reached by 'f', and by any letter not listed above.
            default: touch.FrameStarted(); break;
            }
        }
        EXPECT_EQ(record.log, c.log);
    }
}

}  // namespace
