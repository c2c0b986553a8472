// Game controllers as keys of the PC keyboard, for the window and the page alike: the D-pad and
// the left stick are the grey arrow keys, A the up arrow (jump), B the down arrow (crouch), Start
// is Enter and Back is Esc; the left and right shoulder buttons are a and z (the menu's highlight
// up and down), Y is y and X is n (the answers to the quit question), so a player with only a pad
// reaches every option of the menu and can answer it. They go down and up through HostInput like the host's keys, so they
// get the keyboard's repeat, reach the game in menus and games alike and are recorded as key
// lines. A backend says which control of which pad changed; pads may come and go.
#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "platform/host/host_input.h"

namespace platform {

class PadKeys {
public:
    // The stick counts as pushed beyond `press_at` and as let go below `release_at` (of 32767):
    // a dead zone round the centre, and a gap between the two so that a stick held near the
    // threshold does not chatter.
    static constexpr int press_at = 16000;
    static constexpr int release_at = 10000;

    // The controls of one pad that stand for a key.
    enum Control : uint8_t {
        dpad_up, dpad_down, dpad_left, dpad_right, button_a, button_b, button_start, button_back,
        stick_up, stick_down, stick_left, stick_right, shoulder_left, shoulder_right, button_y,
        button_x, controls
    };

    // A control of pad `pad` (any number the backend keeps for it) goes down or up.
    void set(int pad, Control control, bool down, HostInput& input, uint64_t now_ms);
    // An axis of the pad's left stick is at `value`, -32768 ... 32767, y growing downward.
    void stick(int pad, bool x_axis, int value, HostInput& input, uint64_t now_ms);
    // The pad is gone: what it held goes up.
    void forget(int pad, HostInput& input);
    // Every key the pads hold goes up: the host lost the focus.
    void release_all(HostInput& input);

private:
    struct Pad {
        std::array<bool, controls> held{};
        int stick_x = 0, stick_y = 0;  // -1, 0, 1 on each axis
    };

    void set(Pad& pad, Control control, bool down, HostInput& input, uint64_t now_ms);
    void let_go(Pad& pad, HostInput& input);

    std::map<int, Pad> pads_;
    // How many controls of all pads hold each key: the key goes down with the first and up with
    // the last, as one key of the keyboard.
    std::map<KeyCode, int> holding_;
};

}  // namespace platform
