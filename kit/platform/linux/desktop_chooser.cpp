// The Linux picture chooser's own thread: the portal's chooser, else a dialog program, answered into the kit's picture files.
#include "kit/platform/linux/desktop_chooser.h"

#include <utility>

#include "kit/input/input.h"
#include "kit/platform/linux/dialog_program.h"
#include "kit/platform/linux/portal_file_chooser.h"

namespace kit {

DesktopChooser::DesktopChooser(unsigned long window) : window_(window), thread_([this] { Run(); }) {}

DesktopChooser::~DesktopChooser()
{
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_.store(true);
    }
    wake_.notify_all();
    thread_.join();
}

bool DesktopChooser::Choose(const std::string& title, const std::string& filterName)
{
    if (showing_.load()) return true;
    // Before the thread has looked for the portal (a press in the game's first moments) a
    // portal is hoped for; the dialog programs stand behind it.
    if (looked_.load() && !portal_.load() && FindDialogProgram().empty()) return false;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        asked_ = ChooserAsk{window_, title, filterName};
        showing_.store(true);
    }
    wake_.notify_all();
    return true;
}

void DesktopChooser::Run()
{
    PortalFileChooser portal;
    portal_.store(portal.Look());
    looked_.store(true);
    while (true) {
        ChooserAsk ask;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stopping_.load() || asked_.has_value(); });
            if (stopping_.load()) return;
            ask = std::move(*asked_);
            asked_.reset();
        }
        ChooserAnswer answer;
        if (portal_.load()) answer = portal.Choose(ask, stopping_);
        if (answer.kind == ChooserAnswer::Kind::Failed && !stopping_.load()) {
            if (const std::string program = FindDialogProgram(); !program.empty()) {
                answer = RunDialogProgram(program, ask, stopping_);
            }
        }
        if (answer.kind == ChooserAnswer::Kind::Picked && !stopping_.load()) FeedPictureFile(answer.path);
        showing_.store(false);
    }
}

}  // namespace kit
