// Files dropped on the window: SDL's drop events reach the game as picture files, dropped text does not.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/platform/sdl/sdl_events.h"
#include "kit/platform/sdl/sdl_pacing.h"
#include "kit/platform/sdl/sdl_pads.h"
#include "kit/platform/sdl/sdl_window.h"

namespace {

void Push(Uint32 type, const char* text)
{
    SDL_Event event{};
    event.type = type;
    // SDL gives the event its own copy, which the window frees once it has handled it.
    event.drop.file = text ? SDL_strdup(text) : nullptr;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

std::vector<std::string> Taken()
{
    std::vector<std::string> taken;
    char path[4096];
    while (KitTakePictureFile(path, sizeof path) == 1) taken.emplace_back(path);
    return taken;
}

// The window's own event handling, with no window open: SDL's event queue alone.
TEST(DroppedFiles, ReachTheGameInTheOrderDropped)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Taken();
    {
        kit::SdlWindow window;
        kit::SdlPads pads;
        kit::SdlPacing pacing;
        kit::SdlEvents events(window, pads, pacing);
        // Two files from a file manager, then a line of text from a browser, as SDL reports them.
        Push(SDL_DROPBEGIN, nullptr);
        Push(SDL_DROPFILE, "/home/player/写真/海 (1)%.JPG");
        Push(SDL_DROPFILE, "/tmp/b.png");
        Push(SDL_DROPCOMPLETE, nullptr);
        Push(SDL_DROPTEXT, "https://example.org/c.png");
        events.Pump();
        EXPECT_EQ(Taken(), (std::vector<std::string>{"/home/player/写真/海 (1)%.JPG", "/tmp/b.png"}));
        events.Pump();
        EXPECT_TRUE(Taken().empty());
    }
    SDL_Quit();
}

}  // namespace
