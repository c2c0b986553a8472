#include "platform/sdl/gamepad.h"

namespace platform::sdl {

namespace {

constexpr KeyCode up_key{0x48, true}, down_key{0x50, true}, left_key{0x4B, true},
    right_key{0x4D, true}, enter_key{0x1C, false}, esc_key{0x01, false};

// The key each control stands for, in the order of Gamepads::Control.
constexpr KeyCode control_key[] = {up_key,    down_key,  left_key, right_key, up_key,   down_key,
                                   enter_key, esc_key,   up_key,   down_key,  left_key, right_key};

// Where a stick axis stands now (-1, 0 or 1), from where it stood and its new value.
int stick_position(int was, int value) {
    if (value >= Gamepads::press_at) {
        return 1;
    }
    if (value <= -Gamepads::press_at) {
        return -1;
    }
    if (was != 0 && value * was >= Gamepads::release_at) {
        return was;  // eased off, but not yet let go
    }
    return 0;
}

}  // namespace

Gamepads::Gamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_) {
        if (pad.controller) {
            SDL_GameControllerClose(pad.controller);
        }
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool Gamepads::handle(const SDL_Event& event, HostInput& input, uint64_t now_ms) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        plugged_in(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        pulled_out(event.cdevice.which, input);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Control control;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: control = dpad_up; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: control = dpad_down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: control = dpad_left; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: control = dpad_right; break;
        case SDL_CONTROLLER_BUTTON_A: control = button_a; break;
        case SDL_CONTROLLER_BUTTON_B: control = button_b; break;
        case SDL_CONTROLLER_BUTTON_START: control = button_start; break;
        case SDL_CONTROLLER_BUTTON_BACK: control = button_back; break;
        default: return true;
        }
        set(pads_[event.cbutton.which], control, event.type == SDL_CONTROLLERBUTTONDOWN, input,
            now_ms);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        axis(pads_[event.caxis.which], event.caxis.axis, event.caxis.value, input, now_ms);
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
    Pad& pad = pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))];
    if (pad.controller) {
        SDL_GameControllerClose(controller);  // opened already: SDL counted the second open
    } else {
        pad.controller = controller;
    }
}

void Gamepads::pulled_out(SDL_JoystickID id, HostInput& input) {
    const auto it = pads_.find(id);
    if (it == pads_.end()) {
        return;
    }
    for (int c = 0; c < controls; ++c) {
        set(it->second, static_cast<Control>(c), false, input, 0);
    }
    if (it->second.controller) {
        SDL_GameControllerClose(it->second.controller);
    }
    pads_.erase(it);
}

void Gamepads::release_all(HostInput& input) {
    for (auto& [id, pad] : pads_) {
        for (int c = 0; c < controls; ++c) {
            set(pad, static_cast<Control>(c), false, input, 0);
        }
        pad.stick_x = pad.stick_y = 0;
    }
}

void Gamepads::set(Pad& pad, Control control, bool down, HostInput& input, uint64_t now_ms) {
    if (pad.held[control] == down) {
        return;
    }
    pad.held[control] = down;
    const KeyCode key = control_key[control];
    int& count = holding_[key];
    if (down && count++ == 0) {
        input.key_down(key, now_ms);
    } else if (!down && --count == 0) {
        input.key_up(key);
    }
}

void Gamepads::axis(Pad& pad, uint8_t which, int16_t value, HostInput& input, uint64_t now_ms) {
    if (which != SDL_CONTROLLER_AXIS_LEFTX && which != SDL_CONTROLLER_AXIS_LEFTY) {
        return;
    }
    const bool x = which == SDL_CONTROLLER_AXIS_LEFTX;
    int& position = x ? pad.stick_x : pad.stick_y;
    position = stick_position(position, value);
    // SDL's y axis grows downward, as the screen's does. A stick thrown across lets go of one
    // key before it presses the other.
    const Control negative = x ? stick_left : stick_up, positive = x ? stick_right : stick_down;
    if (position >= 0) {
        set(pad, negative, false, input, now_ms);
    }
    if (position <= 0) {
        set(pad, positive, false, input, now_ms);
    }
    if (position != 0) {
        set(pad, position < 0 ? negative : positive, true, input, now_ms);
    }
}

}  // namespace platform::sdl
