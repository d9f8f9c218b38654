// The SDL window's picture chooser on Linux: the desktop's chooser thread, made for the game's X11 window.
#include <SDL.h>
#include <SDL_syswm.h>

#include <memory>

#include "kit/platform/linux/desktop_chooser.h"
#include "kit/platform/picture_kinds.h"
#include "kit/platform/sdl/desktop.h"

namespace kit {
namespace {

std::unique_ptr<DesktopChooser> chooser;

}  // namespace

void StartPictureChooser(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    unsigned long xid = 0;
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) xid = info.info.x11.window;
    chooser = std::make_unique<DesktopChooser>(xid);
}

bool ChoosePictureOnDesktop(const char* title, bool english)
{
    return chooser && chooser->Choose(title, PictureFilterName(english));
}

void StopPictureChooser() { chooser.reset(); }

}  // namespace kit
