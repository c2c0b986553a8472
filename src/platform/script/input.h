// One thing that reaches the PC at an input point: a key's make or break code, where the pointer
// is, a mouse button, or a script's dump. A script and a person at a window both come down to
// these, and a recording writes them back as script lines.
#pragma once
#include <cstdint>
#include <string>

#include "platform/pc/keys.h"
#include "platform/script/script.h"

namespace platform {
class Machine;
}

namespace platform::script {

struct Input {
    enum class Kind : uint8_t { press, release, move, button, dump };
    Kind kind = Kind::press;
    KeyCode key;          // press (a new press or a repeat), release
    int x = 0, y = 0;     // move: a pixel of the 320 x 200 screen
    uint16_t button = 0;  // button: its bit in the driver's state
    bool down = false;    // button
    Command dump = Command::shot;  // dump: shot, text or state
    std::string file;
    int line = 0;  // dump: its line in the script, for the message when it cannot be written

    static Input key_input(Kind kind, KeyCode key);
    static Input move_to(int x, int y);
    static Input button_change(uint16_t bit, bool down);
};

// Key bytes go to the keyboard controller one at a time, the pointer and the buttons to the mouse
// driver, a dump to its file. A dump that cannot be written ends the run with status 1.
void hand_over(Machine& machine, const Input& input);

}  // namespace platform::script
