// Game controllers in the window: SDL's controller events turned into the controls of PadKeys
// (platform/host/pad_keys.h), which presses the keys they stand for. Pads may come and go while the
// program runs. Needs SDL's game controller subsystem, which it starts and stops itself; a host
// without one simply has no pads.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/host/host_input.h"
#include "platform/host/pad_keys.h"

namespace platform::sdl {

class Gamepads {
public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes a controller event (a pad plugged in or pulled out, a button, the left stick) and
    // turns it into key presses and releases; false for any other event.
    bool handle(const SDL_Event& event, HostInput& input, uint64_t now_ms);
    // Every key the pads hold goes up: the window lost the focus.
    void release_all(HostInput& input) { keys_.release_all(input); }

private:
    void plugged_in(int device_index);
    void pulled_out(SDL_JoystickID id, HostInput& input);

    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;  // the pads opened
    PadKeys keys_;
};

}  // namespace platform::sdl
