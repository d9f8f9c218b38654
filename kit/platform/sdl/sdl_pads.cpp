// Game controllers through SDL2: buttons held on any of them are one press, the left stick of the one moved last.
#include "kit/platform/sdl/sdl_pads.h"

namespace kit {
namespace {

unsigned Bit(PadButton button) { return 1u << static_cast<unsigned>(button); }

}  // namespace

void SdlPads::Start()
{
    tried_ = true;
    up_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Buttons held on any controller: two controllers pressing one button are one press.
unsigned SdlPads::HeldOnPads() const
{
    unsigned held = 0;
    for (const Pad& pad : pads_) held |= pad.held;
    return held;
}

SdlPads::Pad* SdlPads::Find(SDL_JoystickID id)
{
    for (Pad& pad : pads_) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

void SdlPads::Open(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (Find(id)) {
        SDL_GameControllerClose(controller);  // already open: SDL counts the second opening
        return;
    }
    pads_.push_back(Pad{controller, id});
}

// Sets a controller's buttons, feeding the kit what changed among all controllers' buttons.
void SdlPads::SetHeld(Pad& pad, unsigned held)
{
    const unsigned before = HeldOnPads();
    pad.held = held;
    const unsigned after = HeldOnPads();
    for (unsigned b = 0; b <= static_cast<unsigned>(PadButton::DpadRight); ++b) {
        const PadButton button = static_cast<PadButton>(b);
        if ((before ^ after) & Bit(button)) FeedPadButton(button, (after & Bit(button)) != 0);
    }
}

// A controller unplugged, or all of them at a pause: nothing it held stays held.
void SdlPads::LetGo(Pad& pad)
{
    SetHeld(pad, 0);
    if (pad.x != 0 || pad.y != 0) {
        pad.x = 0;
        pad.y = 0;
        FeedPadStick(0, 0);
    }
}

void SdlPads::Close(SDL_JoystickID id)
{
    Pad* pad = Find(id);
    if (!pad) return;
    LetGo(*pad);
    SDL_GameControllerClose(pad->controller);
    pads_.erase(pads_.begin() + (pad - pads_.data()));
}

void SdlPads::CloseAll()
{
    for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    up_ = false;
}

void SdlPads::ButtonChanged(SDL_JoystickID id, Uint8 sdlButton, bool down)
{
    Pad* pad = Find(id);
    PadButton button{};
    // SDL's names for the buttons are the kit's; the ones the kit has no use for are left out.
    if (!pad || !PadButtonFromName(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(sdlButton)),
                                   &button)) {
        return;
    }
    SetHeld(*pad, down ? pad->held | Bit(button) : pad->held & ~Bit(button));
}

void SdlPads::AxisMoved(SDL_JoystickID id, Uint8 axis, Sint16 value)
{
    Pad* pad = Find(id);
    if (!pad || (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)) return;
    (axis == SDL_CONTROLLER_AXIS_LEFTX ? pad->x : pad->y) = value;
    FeedPadStick(pad->x, pad->y);
}

void SdlPads::Pause(bool pausing)
{
    if (!up_) return;
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, pausing ? "0" : "1");
    if (pausing) {
        for (Pad& pad : pads_) LetGo(pad);
    } else {
        SDL_GameControllerUpdate();
        SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
    }
}

}  // namespace kit
