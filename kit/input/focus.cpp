// The keyboard and pad focus: the game's pointer while keys play, moved over the things each screen lists.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/input/bindings_internal.h"
#include "kit/input/focus_internal.h"
#include "kit/input/input.h"
#include "kit/input/keys_internal.h"
#include "kit/kit.h"

namespace kit {
namespace {

struct Point {
    int x;
    int y;
};

struct TargetList {
    int screen = -1;  // -1: no screen listed anything
    std::vector<Point> points;
    int first = 0;
    bool back = false;
    // The points KIT_ACTION_CLICK_POINT and KIT_ACTION_REST_POINT act on.
    bool hasClickPoint = false;
    bool clickUsable = true;
    Point clickPoint{};
    bool hasRestPoint = false;
    Point restPoint{};
    // Where a click opens the picture chooser (KitPictureChooserBox).
    bool hasChooser = false;
    int chooser[4] = {0, 0, 0, 0};
};

// What the last whole frame listed (the player saw it when pressing a key), and what this frame lists so far.
TargetList shown;
TargetList current;
int focus = -1;  // index in the lists; -1: no focus shown
long long frame = 0;
// A key that clicks a point: the pointer rests there until the game has taken the click.
bool clickAt = false;
Point clickPoint{};
long long clickUntil = 0;
bool restHeld[3] = {false, false, false};  // a key, a pad button, the page's own button
bool backWaiting = false;
// This frame's presses: a page turn asked for (-1, 1, 0 none) and the actions pressed (bit per action).
int pageTurn = 0;
int actionsPressed = 0;

// The pad's held direction per source (0 D-pad, 1 stick), repeated like a held key.
constexpr int kRepeatDelay = 30;  // frames before the first repeat, about the desktop's half second
constexpr int kRepeatEvery = 3;   // frames between repeats after it
struct PadHold {
    int dx = 0;
    int dy = 0;
    int frames = 0;
};
PadHold padHold[2];

const TargetList& Listed() { return current.screen >= 0 ? current : shown; }

void Tap(int button)
{
    FeedButtonDown(button);
    FeedButtonUp(button);
}

// Left or right within the row (equal y), up or down to the horizontally nearest thing of the next
// row (ties: the left one); at an edge the focus stays.
int Moved(const std::vector<Point>& points, int from, int dx, int dy)
{
    const Point at = points[static_cast<std::size_t>(from)];
    const int count = static_cast<int>(points.size());
    if (dx != 0) {
        for (int i = from + dx; i >= 0 && i < count; i += dx) {
            if (points[static_cast<std::size_t>(i)].y == at.y) return i;
        }
        pageTurn = dx;  // past the row's end: a screen of pages turns one
        return from;
    }
    // The next row's y.
    bool found = false;
    int rowY = 0;
    for (const Point& p : points) {
        const bool beyond = dy < 0 ? p.y < at.y : p.y > at.y;
        if (beyond && (!found || (dy < 0 ? p.y > rowY : p.y < rowY))) {
            rowY = p.y;
            found = true;
        }
    }
    if (!found) return from;
    int best = from;
    for (int i = 0; i < count; ++i) {
        const Point& p = points[static_cast<std::size_t>(i)];
        if (p.y != rowY) continue;
        if (best == from) {
            best = i;
            continue;
        }
        const Point& b = points[static_cast<std::size_t>(best)];
        const int d = std::abs(p.x - at.x);
        const int bd = std::abs(b.x - at.x);
        if (d < bd || (d == bd && p.x < b.x)) best = i;
    }
    return best;
}

// An arrow or Tab: the first press on a screen shows the focus on its first thing.
void Move(int dx, int dy, int tab)
{
    const TargetList& list = Listed();
    const int count = static_cast<int>(list.points.size());
    if (count == 0) return;
    if (focus < 0 || focus >= count) {
        focus = std::clamp(list.first, 0, count - 1);
        return;
    }
    if (tab != 0) {
        focus = (focus + tab + count) % count;
    } else {
        focus = Moved(list.points, focus, dx, dy);
    }
}

// Enter and the like: a click where the focus is, on the first thing when none is shown yet.
void Click(int button)
{
    const TargetList& list = Listed();
    const int count = static_cast<int>(list.points.size());
    if (count > 0 && (focus < 0 || focus >= count)) focus = std::clamp(list.first, 0, count - 1);
    Tap(button);
}

// A key or button bound to a click on the screen's point.
void ClickPoint()
{
    const TargetList& list = Listed();
    if (!list.hasClickPoint) return;
    clickAt = true;
    clickPoint = list.clickPoint;
    clickUntil = frame + 1;  // seen in this frame, clicked in the next
    Tap(1);
}

}  // namespace

void FocusAction(int action)
{
    if (action >= KIT_ACTION_ACTIVATE && action <= KIT_ACTION_REST_POINT) actionsPressed |= 1 << action;
    switch (action) {
    case KIT_ACTION_ACTIVATE: Click(1); break;
    case KIT_ACTION_ALTERNATE: Click(2); break;
    case KIT_ACTION_CLICK_POINT: ClickPoint(); break;
    case KIT_ACTION_REST_POINT: restHeld[0] = true; break;
    default: break;
    }
}

bool FocusKey(const char* name, bool shift, bool repeat)
{
    if (KeyIs(name, "Left")) {
        Move(-1, 0, 0);
    } else if (KeyIs(name, "Right")) {
        Move(1, 0, 0);
    } else if (KeyIs(name, "Up")) {
        Move(0, -1, 0);
    } else if (KeyIs(name, "Down")) {
        Move(0, 1, 0);
    } else if (KeyIs(name, "Tab")) {
        Move(0, 0, shift ? -1 : 1);
    } else if (repeat) {
        return false;
    } else if (KeyIs(name, "Return") || KeyIs(name, "Keypad Enter")) {
        Click(shift ? 2 : 1);
    } else if (KeyIs(name, "Space")) {
        Click(1);
    } else if (const int action = KeyAction(name); action >= 0) {
        FocusAction(action);
    } else {
        return false;
    }
    return true;
}

void FocusKeyUp(const char* name)
{
    if (KeyAction(name) == KIT_ACTION_REST_POINT) restHeld[0] = false;
}

bool FocusBack()
{
    if (!shown.back && !current.back) return false;
    backWaiting = true;
    return true;
}

bool FocusTabLeaves()
{
    const int count = static_cast<int>(Listed().points.size());
    return count == 0 || focus == count - 1;
}

void FocusPointerMoved() { focus = -1; }

void FocusPointer(int* x, int* y)
{
    const TargetList& list = Listed();
    if (clickAt && frame <= clickUntil) {
        *x = clickPoint.x;
        *y = clickPoint.y;
        return;
    }
    clickAt = false;
    if ((restHeld[0] || restHeld[1] || restHeld[2]) && list.hasRestPoint) {
        *x = list.restPoint.x;
        *y = list.restPoint.y;
        return;
    }
    if (focus >= 0 && focus < static_cast<int>(list.points.size())) {
        *x = list.points[static_cast<std::size_t>(focus)].x;
        *y = list.points[static_cast<std::size_t>(focus)].y;
    }
}

void FocusFrameStarted()
{
    ++frame;
    pageTurn = 0;
    actionsPressed = 0;
    shown = std::move(current);
    current = TargetList();
    for (PadHold& hold : padHold) {
        if (hold.dx == 0 && hold.dy == 0) continue;
        ++hold.frames;
        if (hold.frames >= kRepeatDelay && (hold.frames - kRepeatDelay) % kRepeatEvery == 0) {
            Move(hold.dx, hold.dy, 0);
        }
    }
}

void FocusPadDirection(int source, int dx, int dy)
{
    PadHold& hold = padHold[source];
    if (hold.dx == dx && hold.dy == dy) return;
    hold = PadHold{dx, dy, 0};
    if (dx != 0 || dy != 0) Move(dx, dy, 0);
}

void FocusPadRest(bool down) { restHeld[1] = down; }

void FocusPageTurn(int direction) { pageTurn = direction; }

void FocusPageRest(bool down) { restHeld[2] = down; }

bool FocusActionUsable(int action)
{
    const TargetList& list = Listed();
    if (action == KIT_ACTION_CLICK_POINT) return list.hasClickPoint && list.clickUsable;
    if (action == KIT_ACTION_REST_POINT) return list.hasRestPoint;
    return false;
}

bool FocusChooserBox(int box[4], bool* focused)
{
    const TargetList& list = Listed();
    if (!list.hasChooser) return false;
    for (int i = 0; i < 4; ++i) box[i] = list.chooser[i];
    *focused = false;
    if (focus >= 0 && focus < static_cast<int>(list.points.size())) {
        const Point& p = list.points[static_cast<std::size_t>(focus)];
        *focused = box[0] <= p.x && p.x < box[2] && box[1] <= p.y && p.y < box[3];
    }
    return true;
}

void ResetFocus()
{
    shown = TargetList();
    current = TargetList();
    focus = -1;
    frame = 0;
    clickAt = false;
    restHeld[0] = restHeld[1] = restHeld[2] = false;
    backWaiting = false;
    pageTurn = 0;
    actionsPressed = 0;
    padHold[0] = padHold[1] = PadHold();
}

}  // namespace kit

int KitFocusTargets(int screen, const int* points, int count, int first)
{
    using namespace kit;
    if (screen < 0 || count < 0 || (count > 0 && !points)) return -1;
    // A screen the last frame did not show starts with no focus.
    if (screen != shown.screen && screen != current.screen) focus = -1;
    current.screen = screen;
    current.points.clear();
    for (int i = 0; i < count; ++i) current.points.push_back(Point{points[2 * i], points[2 * i + 1]});
    current.first = first;
    return 0;
}

int KitFocusAction(int action, int x, int y)
{
    using namespace kit;
    if (action == KIT_ACTION_CLICK_POINT) {
        current.hasClickPoint = true;
        current.clickPoint = Point{x, y};
    } else if (action == KIT_ACTION_REST_POINT) {
        current.hasRestPoint = true;
        current.restPoint = Point{x, y};
    } else {
        return -1;
    }
    return 0;
}

int KitFocusActionUsable(int action, int usable)
{
    using namespace kit;
    if (action != KIT_ACTION_CLICK_POINT) return -1;
    current.clickUsable = usable != 0;
    return 0;
}

int KitPictureChooserBox(int x1, int y1, int x2, int y2)
{
    using namespace kit;
    if (x2 <= x1 || y2 <= y1) return -1;
    current.hasChooser = true;
    current.chooser[0] = x1;
    current.chooser[1] = y1;
    current.chooser[2] = x2;
    current.chooser[3] = y2;
    return 0;
}

int KitFocusBack()
{
    using namespace kit;
    current.back = true;
    const bool waiting = backWaiting;
    backWaiting = false;
    return waiting ? 1 : 0;
}

int KitFocusPageTurn() { return kit::pageTurn; }

int KitActionPressed(int action)
{
    if (action < KIT_ACTION_ACTIVATE || action > KIT_ACTION_REST_POINT) return 0;
    return (kit::actionsPressed >> action) & 1;
}

int KitFocusPlace(int index)
{
    using namespace kit;
    if (index < 0 || index >= static_cast<int>(current.points.size())) return -1;
    if (focus >= 0) focus = index;
    return 0;
}
