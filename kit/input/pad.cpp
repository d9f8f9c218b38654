// Game controller buttons and the left stick, given the meaning of the keys they stand for.
#include "kit/input/input.h"

#include <cstring>

namespace kit {
namespace {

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

void FeedPadButton(PadButton, bool) {}

void FeedPadStick(int, int) {}

}  // namespace kit
