// The desktop's file chooser through the XDG desktop portal (org.freedesktop.portal.FileChooser) on the session bus.
#pragma once

#include <atomic>
#include <string>

#include "kit/platform/linux/chooser_answer.h"

struct DBusConnection;

namespace kit {

// Used from one thread only: each call waits on the bus.
class PortalFileChooser {
public:
    PortalFileChooser() = default;
    ~PortalFileChooser();
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    // Connects to the session bus (never starting one) and asks whether a portal runs there or
    // would be started on a call. Nothing is started by asking.
    bool Look();
    // Shows the chooser, one picture file, modal over `ask.window`, and waits for the answer
    // or for `stopping` (then the chooser is closed).
    ChooserAnswer Choose(const ChooserAsk& ask, const std::atomic<bool>& stopping);

private:
    void Disconnect();

    DBusConnection* bus_ = nullptr;
    unsigned requests_ = 0;
};

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the bus socket in $XDG_RUNTIME_DIR;
// "" when neither is there (no bus is started for the game).
std::string SessionBusAddress();

}  // namespace kit
