/*
 * Builds single input events and delivers them to the machine. The makers set only the fields
 * their kind uses and leave the rest at their defaults; hand_over picks the receiver by kind, and
 * a dump goes on to the writer its command selects.
 */
#include "platform/script/input.h"

#include <cstdio>

#include "platform/pc/machine.h"
#include "platform/script/dumps.h"

namespace platform::script {
namespace {

bool write_dump(const Machine& machine, Command what, const std::string& file) {
    switch (what) {
#if VOLTRIM_HAVE_PNG
    case Command::shot:
        return write_shot(machine, file);
#endif
    case Command::text:
        return write_text(machine, file);
    default:
        return write_state(machine, file);
    }
}

}  // namespace

Input Input::key_input(Kind kind, KeyCode key) {
    Input in;
    in.kind = kind;
    in.key = key;
    return in;
}

Input Input::move_to(int x, int y) {
    Input in;
    in.kind = Kind::move;
    in.x = x;
    in.y = y;
    return in;
}

Input Input::button_change(uint16_t bit, bool down) {
    Input in;
    in.kind = Kind::button;
    in.button = bit;
    in.down = down;
    return in;
}

void hand_over(Machine& machine, const Input& in) {
    switch (in.kind) {
    case Input::Kind::press:
    case Input::Kind::release: {
        const KeyBytes bytes = key_bytes(in.key, in.kind == Input::Kind::press);
        for (int i = 0; i < bytes.count; ++i) machine.keyboard.send(bytes.byte[i]);
        break;
    }
    case Input::Kind::move:
        machine.mouse.set_position(in.x, in.y);
        break;
    case Input::Kind::button: {
        const uint16_t buttons = machine.mouse.buttons();
        // The mouse takes the whole button state, so one bit is merged into what is already held:
        // with 1 held, pressing 2 gives 3, and releasing 1 then gives 2.
        machine.mouse.set_buttons(in.down ? buttons | in.button : buttons & ~in.button);
        break;
    }
    case Input::Kind::dump:
        if (!write_dump(machine, in.dump, in.file)) {
            std::fprintf(stderr, "voltrim: script line %d: cannot write %s\n", in.line,
                         printable(in.file).c_str());
            // There is no result to return, so the failure leaves as an exception carrying the
            // status, after the message is out.
            throw RunEnded{1};
        }
        break;
    }
}

}  // namespace platform::script
