// One thing that reaches the PC from outside at an input point: a key's make or break code, where
// the pointer is, or a mouse button. A person at a window or a page and a script's lines both come
// down to these, and a recording writes them back as script lines.
#pragma once
#include <cstdint>

#include "platform/pc/keys.h"

namespace platform {

class Machine;

struct PcInput {
    enum class Kind : uint8_t { press, release, move, button };
    Kind kind = Kind::press;
    KeyCode key;          // press (a new press or a repeat), release
    int x = 0, y = 0;     // move: a pixel of the 320 x 200 screen
    uint16_t button = 0;  // button: its bit in the driver's state
    bool down = false;    // button

    static PcInput key_input(Kind kind, KeyCode key);
    static PcInput move_to(int x, int y);
    static PcInput button_change(uint16_t bit, bool down);
};

// Key bytes go to the keyboard controller one at a time, the pointer and the buttons to the mouse
// driver.
void hand_over(Machine& machine, const PcInput& input);

}  // namespace platform
