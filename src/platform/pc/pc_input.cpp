/*
 * Packs outside events into one record and applies it to a machine's keyboard or mouse. Fields
 * that a kind does not use keep their defaults.
 */
#include "platform/pc/pc_input.h"

#include "platform/pc/machine.h"

namespace platform {

PcInput PcInput::key_input(Kind kind, KeyCode key) {
    PcInput in;
    in.kind = kind;
    in.key = key;
    return in;
}

PcInput PcInput::move_to(int x, int y) {
    PcInput in;
    in.kind = Kind::move;
    in.x = x;
    in.y = y;
    return in;
}

PcInput PcInput::button_change(uint16_t bit, bool down) {
    PcInput in;
    in.kind = Kind::button;
    in.button = bit;
    in.down = down;
    return in;
}

void hand_over(Machine& machine, const PcInput& in) {
    switch (in.kind) {
    case PcInput::Kind::press:
    case PcInput::Kind::release: {
        const KeyBytes bytes = key_bytes(in.key, in.kind == PcInput::Kind::press);
        // Vector 9 runs inside each send, so a prefix is handled before the next byte replaces it
        // in port 60h.
        for (int i = 0; i < bytes.count; ++i) machine.keyboard.send(bytes.byte[i]);
        break;
    }
    case PcInput::Kind::move:
        machine.mouse.set_position(in.x, in.y);
        break;
    case PcInput::Kind::button: {
        const uint16_t buttons = machine.mouse.buttons();
        // Changes one bit and keeps the rest: with 1 held, pressing 2 gives 3.
        machine.mouse.set_buttons(in.down ? buttons | in.button : buttons & ~in.button);
        break;
    }
    }
}

}  // namespace platform
