/*
 * Opens each controller SDL announces, passes its button and left stick changes to keys_ under the
 * pad's instance id, and closes it when it is removed or this object goes. Everything but the
 * final closing comes in through handle(), whose device events are what add to and take from the
 * map of open pads. Pads already connected when the subsystem starts are announced by such events
 * too, so the constructor opens none.
 */
#include "platform/sdl/gamepad.h"

namespace platform::sdl {

Gamepads::Gamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Gamepads::~Gamepads() {
    // The pads are closed while the subsystem still runs, because quitting it shuts down the
    // joysticks these pointers belong to.
    for (auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
    // SDL counts the starts of a subsystem, so a quit is paired only with a start that succeeded.
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool Gamepads::handle(const SDL_Event& event, HostInput& input, uint64_t now_ms) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index; in the removal, button and axis events it is the
        // instance id.
        plugged_in(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        pulled_out(event.cdevice.which, input);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadKeys::Control control;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: control = PadKeys::dpad_up; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: control = PadKeys::dpad_down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: control = PadKeys::dpad_left; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: control = PadKeys::dpad_right; break;
        case SDL_CONTROLLER_BUTTON_A: control = PadKeys::button_a; break;
        case SDL_CONTROLLER_BUTTON_B: control = PadKeys::button_b; break;
        case SDL_CONTROLLER_BUTTON_START: control = PadKeys::button_start; break;
        case SDL_CONTROLLER_BUTTON_BACK: control = PadKeys::button_back; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: control = PadKeys::shoulder_left; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: control = PadKeys::shoulder_right; break;
        case SDL_CONTROLLER_BUTTON_Y: control = PadKeys::button_y; break;
        case SDL_CONTROLLER_BUTTON_X: control = PadKeys::button_x; break;
        // A button without a control is still a controller event: it counts as taken, and keys_ is
        // not told.
        default: return true;
        }
        keys_.set(event.cbutton.which, control, event.type == SDL_CONTROLLERBUTTONDOWN, input,
                  now_ms);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
            event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            // SDL's y axis grows downward, as the screen's does.
            keys_.stick(event.caxis.which, event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX,
                        event.caxis.value, input, now_ms);
        }
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    default:
        return false;
    }
}

void Gamepads::plugged_in(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) {
        return;
    }
    // The device index can shift as pads come and go, so the map is keyed by the instance id,
    // which later events carry.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!controllers_.emplace(id, controller).second) {
        SDL_GameControllerClose(controller);  // opened already: SDL counted the second open
    }
}

void Gamepads::pulled_out(SDL_JoystickID id, HostInput& input) {
    // This runs for an id that is not in the map too, so it does not depend on the open having
    // succeeded.
    keys_.forget(id, input);
    if (const auto it = controllers_.find(id); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
    }
}

}  // namespace platform::sdl
