// The program's keys and pad buttons for the kit's actions (KitBindKey, KitBindPadButton).
#include <map>
#include <string>

#include "kit/input/bindings_internal.h"
#include "kit/input/keys_internal.h"
#include "kit/kit.h"

namespace kit {
namespace {

// The keys the kit itself gives a meaning; a question also takes Y and N before any binding.
constexpr const char* kOwnKeys[] = {
    "Escape", "Return", "Keypad Enter", "Space", "Tab", "Left", "Right", "Up", "Down", "F11", "M",
};
constexpr const char* kQuestionKeys[] = {"Y", "N"};

std::map<std::string, int> keyActions;  // by the key's name in upper case
std::map<PadButton, int> padActions;

std::string Folded(const char* name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

bool IsAction(int action) { return action >= KIT_ACTION_ACTIVATE && action <= KIT_ACTION_REST_POINT; }

bool OwnKey(const char* name)
{
    for (const char* own : kOwnKeys) {
        if (KeyIs(name, own)) return true;
    }
    return false;
}

}  // namespace

int KeyAction(const char* name)
{
    if (!name) return -1;
    const auto found = keyActions.find(Folded(name));
    return found == keyActions.end() ? -1 : found->second;
}

int PadAction(PadButton button)
{
    const auto found = padActions.find(button);
    return found == padActions.end() ? -1 : found->second;
}

bool KeyTaken(const char* name)
{
    if (!name || !*name) return false;
    for (const char* key : kQuestionKeys) {
        if (KeyIs(name, key)) return true;
    }
    return OwnKey(name) || KeyAction(name) >= 0;
}

void ResetBindings()
{
    keyActions.clear();
    padActions.clear();
}

}  // namespace kit

int KitBindKey(const char* key, int action)
{
    using namespace kit;
    if (!key || !*key || OwnKey(key) || !IsAction(action)) return -1;
    keyActions[Folded(key)] = action;
    return 0;
}

int KitBindPadButton(const char* button, int action)
{
    using namespace kit;
    PadButton pad;
    if (!PadButtonFromName(button, &pad) || !IsAction(action)) return -1;
    // A, Start and the D-pad are the kit's own.
    if (pad == PadButton::A || pad == PadButton::Start || pad == PadButton::DpadUp || pad == PadButton::DpadDown ||
        pad == PadButton::DpadLeft || pad == PadButton::DpadRight) {
        return -1;
    }
    padActions[pad] = action;
    return 0;
}
