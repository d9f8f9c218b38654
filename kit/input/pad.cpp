// Game controller buttons and the left stick: the kit's own buttons as the keys they stand for, the rest as bound.
#include "kit/input/input.h"

#include <cstring>
#include <string>

#include "kit/input/bindings_internal.h"
#include "kit/input/dialog_internal.h"
#include "kit/input/focus_internal.h"
#include "kit/input/keys_internal.h"
#include "kit/kit.h"

namespace kit {
namespace {

// One table serves both directions: PadButtonFromName looks a button up by its name, NameOf finds
// the name to log.
struct PadName {
    const char* name;
    PadButton button;
};

constexpr PadName kPadNames[] = {
    {"a", PadButton::A},
    {"b", PadButton::B},
    {"x", PadButton::X},
    {"y", PadButton::Y},
    {"back", PadButton::Back},
    {"guide", PadButton::Guide},
    {"start", PadButton::Start},
    {"leftstick", PadButton::LeftStick},
    {"rightstick", PadButton::RightStick},
    {"leftshoulder", PadButton::LeftShoulder},
    {"rightshoulder", PadButton::RightShoulder},
    {"dpup", PadButton::DpadUp},
    {"dpdown", PadButton::DpadDown},
    {"dpleft", PadButton::DpadLeft},
    {"dpright", PadButton::DpadRight},
};

}  // namespace

// An exact, case-sensitive match, unlike KeyIs: "A" is not "a". `*button` is written only on a
// match, so after false it holds what the caller put there.
bool PadButtonFromName(const char* name, PadButton* button)
{
    if (!name) return false;
    for (const PadName& entry : kPadNames) {
        if (std::strcmp(entry.name, name) == 0) {
            *button = entry.button;
            return true;
        }
    }
    return false;
}

namespace {

constexpr int kDeadZone = 12000;  // of 32767: a resting stick drifts well below this
// The last stick reading, kept so FeedPadStick can tell a change from a repeat.
int stickX = 0;
int stickY = 0;
// The D-pad direction now held; at most one of the two is non-zero.
int dpadX = 0;
int dpadY = 0;

const char* NameOf(PadButton button)
{
    for (const PadName& entry : kPadNames) {
        if (entry.button == button) return entry.name;
    }
    return "?";
}

// The D-pad in a question: the box's own keys.
const char* DpadKey(PadButton button)
{
    switch (button) {
    case PadButton::DpadUp: return "Up";
    case PadButton::DpadDown: return "Down";
    case PadButton::DpadLeft: return "Left";
    // Right needs no case of its own: FeedPadButton calls this for D-pad buttons only.
    default: return "Right";
    }
}

}  // namespace

void FeedPadButton(PadButton button, bool down)
{
    KitLogEvent((std::string("pad ") + NameOf(button) + (down ? "" : " up")).c_str());
    if (down) FeedTouchUsed(false);
    const bool dpad = button == PadButton::DpadUp || button == PadButton::DpadDown ||
                      button == PadButton::DpadLeft || button == PadButton::DpadRight;
    if (dpad) {
        const int dx = button == PadButton::DpadLeft ? -1 : button == PadButton::DpadRight ? 1 : 0;
        const int dy = button == PadButton::DpadUp ? -1 : button == PadButton::DpadDown ? 1 : 0;
        if (down) {
            // The dialog gets the press first; one it takes is not recorded as a held direction.
            if (DialogKey(DpadKey(button), false)) return;
            // A new press replaces the held direction. Left then Up gives (0, -1); letting go of
            // Left then compares -1 with dpadX 0, matches nothing, and Up stays held.
            dpadX = dx;
            dpadY = dy;
        } else if ((dx != 0 && dpadX == dx) || (dy != 0 && dpadY == dy)) {
            dpadX = 0;
            dpadY = 0;
        }
        FocusPadDirection(0, dpadX, dpadY);
        return;
    }
    const int action = PadAction(button);
    // Handled ahead of the `!down` return because resting lasts while the button is held, so the
    // release must get through too.
    if (action == KIT_ACTION_REST_POINT) {
        FocusPadRest(down && !DialogOpen());
        return;
    }
    if (!down) return;
    switch (button) {
    case PadButton::A:
        if (!DialogKey("Return", false)) FocusKey("Return", false, false);
        break;
    case PadButton::B:
        // A question: no. A menu that goes back: back. Otherwise what it is bound to.
        if (DialogKey("N", false)) break;
        // The order matters: the binding acts only when FocusBack declines.
        if (!FocusBack() && action >= 0) FocusAction(action);
        break;
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
        // A shoulder button can do both: turn the page and then perform its bound action.
        if (!DialogOpen()) FocusPageTurn(button == PadButton::LeftShoulder ? -1 : 1);
        if (action >= 0 && !DialogOpen()) FocusAction(action);
        break;
    case PadButton::Start:
        // The same order as Escape in FeedKey: dialog, then back, then a close press.
        if (DialogKey("Escape", false)) break;
        if (!FocusBack()) FeedClose();
        break;
    default:
        if (action >= 0 && !DialogOpen()) FocusAction(action);
        break;
    }
}

void ResetPad()
{
    stickX = stickY = 0;
    dpadX = dpadY = 0;
}

void FeedPadStick(int x, int y)
{
    if (x == stickX && y == stickY) return;
    stickX = x;
    stickY = y;
    KitLogEvent(("pad stick " + std::to_string(x) + " " + std::to_string(y)).c_str());
    // The stronger axis, beyond the dead zone, is the direction; diagonals lean to it.
    int dx = 0;
    int dy = 0;
    const int ax = x < 0 ? -x : x;
    const int ay = y < 0 ? -y : y;
    // Exactly 12000 still counts as rest. (20000, -15000) gives dx 1, dy 0; equal axes go to the
    // horizontal.
    if (ax > kDeadZone || ay > kDeadZone) {
        if (ax >= ay) {
            dx = x < 0 ? -1 : 1;
        } else {
            dy = y < 0 ? -1 : 1;
        }
    }
    if (DialogOpen()) return;
    // A stick back inside the dead zone sends (0, 0), which ends the direction sent before. Source
    // 1 is the stick, 0 the D-pad.
    FocusPadDirection(1, dx, dy);
}

}  // namespace kit
