// The store's hooks: backends and keys call them, the program decides what they do.
#include "kit/platform/state_store.h"

namespace kit {
namespace {

void (*onHidden)() = nullptr;
void (*onSettings)(bool, bool) = nullptr;

}  // namespace

void SetStateHandlers(void (*hidden)(), void (*settingsChanged)(bool muted, bool fullscreen))
{
    onHidden = hidden;
    onSettings = settingsChanged;
}

void WindowHidden()
{
    if (onHidden) onHidden();
}

void SettingsChanged(bool muted, bool fullscreen)
{
    if (onSettings) onSettings(muted, fullscreen);
}

}  // namespace kit
