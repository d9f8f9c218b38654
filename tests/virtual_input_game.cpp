// The game in its real window with a virtual game controller plugged in during the game and a virtual touch screen, worked by lines from a pipe: for the window test.
//
//   quorenta-virtual-input COMMAND-FIFO
//
// Once the game has started its controllers, a second thread plugs in SDL's virtual controller
// and reads lines from COMMAND-FIFO: "press NAME" and "release NAME" (the kit's pad button names:
// a, b, dpup, ...), "stick X Y" (the left stick, -32768 ... 32767), "unplug"; each line waits until
// the game has read what it set before the next is taken. The controller
// goes through SDL exactly as a real one does: hot-plug event, the window backend's opening of
// it, its button and axis events. A finger: "touch X Y" (a tap at frame point X, Y), "touch down
// X Y", "touch up X Y"; each puts in SDL's queue the finger event and the mouse events SDL makes
// from it, as SDL does for a real touch screen (which the X server under test does not have).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/data_folder.h"
#include "app/keeper.h"
#include "app/program.h"
#include "kit/platform/backend.h"
#include "kit/platform/state_store.h"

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

// The game's window (the only one), and a frame point as SDL's finger coordinates (0 ... 1 across the window).
SDL_Window* GameWindow()
{
    for (Uint32 id = 1; id < 16; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

// One finger going down or up at frame point (x, y), with SDL's mouse made from it.
bool Finger(bool down, int x, int y)
{
    SDL_Window* window = GameWindow();
    if (!window) return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const double scale = std::min(w, h) / 640.0;
    const double wx = (w - 640.0 * scale) / 2.0 + (x + 0.5) * scale;
    const double wy = (h - 640.0 * scale) / 2.0 + (y + 0.5) * scale;
    SDL_Event finger{};
    finger.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    finger.tfinger.timestamp = SDL_GetTicks();
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 1;
    finger.tfinger.x = static_cast<float>(wx / w);
    finger.tfinger.y = static_cast<float>(wy / h);
    finger.tfinger.pressure = down ? 1.0f : 0.0f;
    finger.tfinger.windowID = SDL_GetWindowID(window);
    SDL_Event mouse{};
    if (down) {
        mouse.type = SDL_MOUSEMOTION;
        mouse.motion.timestamp = finger.tfinger.timestamp;
        mouse.motion.windowID = finger.tfinger.windowID;
        mouse.motion.which = SDL_TOUCH_MOUSEID;
        mouse.motion.x = static_cast<int>(wx);
        mouse.motion.y = static_cast<int>(wy);
        SDL_PushEvent(&mouse);
    }
    mouse = SDL_Event{};
    mouse.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    mouse.button.timestamp = finger.tfinger.timestamp;
    mouse.button.windowID = finger.tfinger.windowID;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    mouse.button.clicks = 1;
    mouse.button.x = static_cast<int>(wx);
    mouse.button.y = static_cast<int>(wy);
    return SDL_PushEvent(&mouse) >= 0 && SDL_PushEvent(&finger) >= 0;
}

// Waits until the game has taken every finger event out of SDL's queue.
bool FingersTaken()
{
    return Seen([] { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION) == 0; });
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
        } else if (verb == "touch") {
            std::string part;
            int x = 0;
            int y = 0;
            std::getline(words >> std::ws, part);
            std::istringstream rest(part);
            std::string kind;
            if (part.rfind("down", 0) == 0 || part.rfind("up", 0) == 0) rest >> kind;
            rest >> x >> y;
            const bool ok = (kind != "up" ? Finger(true, x, y) : true) && (kind != "down" ? Finger(false, x, y) : true);
            if (!ok) {
                Say("bad line: " + line);
            } else if (!FingersTaken()) {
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
        std::fprintf(stderr, "usage: quorenta-virtual-input COMMAND-FIFO\n");
        return 2;
    }
    if (!UseGameDataFolder()) return 1;
    UseStatePlace(kit::DefaultStatePlace());  // as the game keeps and offers back its games
    kit::SetBackend(kit::MakeWindowBackend());
    std::thread(Drive, std::string(argv[1])).detach();
    return RunProgram();
}
