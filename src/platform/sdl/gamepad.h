// Game controllers as keys of the PC keyboard: the D-pad and the left stick are the grey arrow
// keys, A the up arrow (jump), B the down arrow (crouch), Start is Enter and Back is Esc. They go
// down and up through HostInput like the host's keys, so they get the keyboard's repeat, reach
// the game in menus and games alike and are recorded as key lines. Pads may come and go while
// the program runs. Needs SDL's game controller subsystem, which it starts and stops itself; a
// host without one simply has no pads.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>

#include "platform/host_input.h"

namespace platform::sdl {

class Gamepads {
public:
    // The stick counts as pushed beyond `press_at` and as let go below `release_at` (of 32767):
    // a dead zone round the centre, and a gap between the two so that a stick held near the
    // threshold does not chatter.
    static constexpr int press_at = 16000;
    static constexpr int release_at = 10000;

    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes a controller event (a pad plugged in or pulled out, a button, the left stick) and
    // turns it into key presses and releases; false for any other event.
    bool handle(const SDL_Event& event, HostInput& input, uint64_t now_ms);
    // Every key the pads hold goes up: the window lost the focus.
    void release_all(HostInput& input);

private:
    // The controls of one pad that stand for a key.
    enum Control : uint8_t {
        dpad_up, dpad_down, dpad_left, dpad_right, button_a, button_b, button_start, button_back,
        stick_up, stick_down, stick_left, stick_right, controls
    };
    struct Pad {
        SDL_GameController* controller = nullptr;  // null for a pad only known by its events
        std::array<bool, controls> held{};
        int stick_x = 0, stick_y = 0;  // -1, 0, 1 on each axis
    };

    void plugged_in(int device_index);
    void pulled_out(SDL_JoystickID id, HostInput& input);
    void set(Pad& pad, Control control, bool down, HostInput& input, uint64_t now_ms);
    void axis(Pad& pad, uint8_t which, int16_t value, HostInput& input, uint64_t now_ms);

    bool started_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
    // How many controls of all pads hold each key: the key goes down with the first and up with
    // the last, as one key of the keyboard.
    std::map<KeyCode, int> holding_;
};

}  // namespace platform::sdl
