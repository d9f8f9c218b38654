// The game in its real window with a virtual game controller plugged in during the game, pressed by lines from a pipe: for the window test.
//
//   quorenta-virtual-pad COMMAND-FIFO
//
// Once the game has started its controllers, a second thread plugs in SDL's virtual controller
// and reads lines from COMMAND-FIFO: "press NAME" and "release NAME" (the kit's pad button names:
// a, b, dpup, ...), "stick X Y" (the left stick, -32768 ... 32767), "unplug"; each line waits until
// the game has read what it set before the next is taken. The controller
// goes through SDL exactly as a real one does: hot-plug event, the window backend's opening of
// it, its button and axis events.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/data_folder.h"
#include "app/program.h"
#include "kit/platform/backend.h"

namespace {

void Say(const std::string& text) { std::fprintf(stderr, "virtual pad: %s\n", text.c_str()); }

// Waits until the game's reading of the controller shows `seen` (what SDL last read of the
// device, on the joystick the game's controller shares). A press and release set between two
// readings would never be seen at all: a slow frame on a busy machine would lose the press.
bool Seen(const std::function<bool()>& seen)
{
    for (int i = 0; i < 500; ++i) {
        if (seen()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Drive(std::string fifo)
{
    // The game starts its controllers after its window: plugging in after that is a hot-plug.
    while (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Quorenta test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        Say(std::string("could not attach: ") + SDL_GetError());
        return;
    }
    // A joystick of our own, opened here, to set the virtual device's state through.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        Say(std::string("could not open: ") + SDL_GetError());
        return;
    }
    Say("plugged in");
    std::ifstream commands(fifo);
    std::string line;
    while (std::getline(commands, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "press" || verb == "release") {
            std::string name;
            words >> name;
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
            const Uint8 state = verb == "press" ? SDL_PRESSED : SDL_RELEASED;
            if (button == SDL_CONTROLLER_BUTTON_INVALID || SDL_JoystickSetVirtualButton(joystick, button, state) != 0) {
                Say("bad line: " + line);
            } else if (!Seen([&] { return SDL_JoystickGetButton(joystick, button) == state; })) {
                Say("the game never read: " + line);
            }
        } else if (verb == "stick") {
            int x = 0;
            int y = 0;
            words >> x >> y;
            SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
            SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
            if (!Seen([&] {
                    return SDL_JoystickGetAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX) == x &&
                           SDL_JoystickGetAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY) == y;
                })) {
                Say("the game never read: " + line);
            }
        } else if (verb == "unplug") {
            SDL_JoystickClose(joystick);
            SDL_JoystickDetachVirtual(index);
            Say("unplugged");
            return;
        } else if (!verb.empty()) {
            Say("bad line: " + line);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorenta-virtual-pad COMMAND-FIFO\n");
        return 2;
    }
    if (!UseGameDataFolder()) return 1;
    kit::SetBackend(kit::MakeWindowBackend());
    std::thread(Drive, std::string(argv[1])).detach();
    return RunProgram();
}
