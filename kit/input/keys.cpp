// What the keys do: Escape as the close button, F11 and Alt+Enter full screen, M mute; an open dialog takes them first.
#include <string>

#include "kit/platform/backend.h"
#include "kit/platform/state_store.h"
#include "kit/input/dialog_internal.h"
#include "kit/input/focus_internal.h"
#include "kit/input/input.h"
#include "kit/input/keys_internal.h"
#include "kit/kit.h"
#include "kit/sound/sound_internal.h"
#include "kit/system/mute_sign.h"

namespace kit {
namespace {

bool fullscreen = false;
bool muted = false;

}  // namespace

bool KeyIs(const char* name, const char* wanted)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *name && *wanted; ++name, ++wanted) {
        if (lower(*name) != lower(*wanted)) return false;
    }
    return *name == *wanted;
}

void ResetKeys()
{
    fullscreen = false;
    muted = false;
    SetMuted(false);
    ResetMuteSign();
}

void ToggleFullscreen()
{
    if (!HasBackend() || !CurrentBackend().SetFullscreen(!fullscreen)) return;
    fullscreen = !fullscreen;
    KitLogEvent(fullscreen ? "window fullscreen" : "window windowed");
    SettingsChanged(muted, fullscreen);  // kept for the next start
}

void StartFullscreen()
{
    if (!HasBackend() || !CurrentBackend().SetFullscreen(true)) return;
    fullscreen = true;
    KitLogEvent("window fullscreen");
}

void ToggleMute()
{
    muted = !muted;
    SetMuted(muted);
    KitLogEvent(muted ? "mute on" : "mute off");
    ShowMuteSign(muted);  // drawn over the frame: the only sign of it without sound
    SettingsChanged(muted, fullscreen);
}

void RestoreKeptSettings(bool keptMuted, bool keptFullscreen)
{
    if (keptMuted != muted) ToggleMute();
    if (keptFullscreen != fullscreen) ToggleFullscreen();
}

void FeedKey(const char* name, bool alt, bool shift, bool repeat)
{
    if (!name || !*name) return;
    if (repeat) {
        // Only the focus moves repeat while held; the rest act once per press.
        if (alt || DialogOpen()) return;
        const bool move = KeyIs(name, "Left") || KeyIs(name, "Right") || KeyIs(name, "Up") ||
                          KeyIs(name, "Down") || KeyIs(name, "Tab");
        if (!move) return;
        KitLogEvent((std::string("key ") + (shift ? "Shift+" : "") + name).c_str());
        FocusKey(name, shift, true);
        return;
    }
    KitLogEvent((std::string("key ") + (alt ? "Alt+" : "") + (shift ? "Shift+" : "") + name).c_str());
    FeedTouchUsed(false);
    if (DialogKey(name, alt)) return;
    if (KeyIs(name, "Escape")) {
        if (!alt && FocusBack()) return;
        FeedClose();
    } else if (KeyIs(name, "F11") || (alt && (KeyIs(name, "Return") || KeyIs(name, "Keypad Enter")))) {
        ToggleFullscreen();
    } else if (KeyIs(name, "M") && !alt) {
        ToggleMute();
    } else if (!alt) {
        FocusKey(name, shift, false);
    }
}

void FeedKeyUp(const char* name)
{
    if (name) FocusKeyUp(name);
}

}  // namespace kit
