// The Linux picture chooser's own thread: the portal's chooser, else a dialog program, answered into the kit's picture files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "kit/platform/linux/chooser_answer.h"

namespace kit {

class DesktopChooser {
public:
    // Starts the thread, which looks for the portal at once, so that a press later knows
    // whether there is one without waiting. `window` is the game's X11 window (0: none).
    explicit DesktopChooser(unsigned long window);
    // Closes a chooser still open and waits for the thread.
    ~DesktopChooser();
    DesktopChooser(const DesktopChooser&) = delete;
    DesktopChooser& operator=(const DesktopChooser&) = delete;

    // Asks for a chooser titled `title` and returns at once; the picked file is fed with
    // FeedPictureFile. True while one is open already (no second opens); false when no portal
    // was found and no dialog program is on PATH.
    bool Choose(const std::string& title, const std::string& filterName);
    // A chooser asked for or open.
    bool Showing() const { return showing_.load(); }
    // The thread has looked for the portal: Choose's answer is final from now on.
    bool LookedForPortal() const { return looked_.load(); }

private:
    void Run();

    const unsigned long window_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::optional<ChooserAsk> asked_;  // under lock_
    std::atomic<bool> stopping_{false};
    std::atomic<bool> looked_{false};
    std::atomic<bool> portal_{false};
    std::atomic<bool> showing_{false};
    std::thread thread_;
};

}  // namespace kit
