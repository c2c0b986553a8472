#include "input/keyboard.h"

#include "platform/pc/bios.h"
#include "platform/pc/ports.h"

uint8_t key = 0;
uint8_t esc = 0, left = 0, right = 0, up = 0, down = 0;
interrupt_routine oldhandler = nullptr;

namespace {
constexpr uint8_t keyboard_vector = 9;
constexpr uint16_t keyboard_data = 0x60;
constexpr uint16_t pic_command = 0x20;
constexpr uint8_t end_of_interrupt = 0x20;
}  // namespace

void keypress() {
    uint8_t stat = 0;
    key = platform::inportb(keyboard_data);
    if (key < 0x80) {
        stat = 1;
    } else {
        key = static_cast<uint8_t>(key + 0x80);
    }
    // Five separate tests: the E0h before a grey arrow becomes 60h and matches none of them,
    // so the grey arrows and the keypad's arrows steer alike.
    if (key == 0x01) esc = stat;
    if (key == 0x4B) left = stat;
    if (key == 0x4D) right = stat;
    if (key == 0x48) up = stat;
    if (key == 0x50) down = stat;
    // The system's handler is not chained: keys pressed in a game never reach the BIOS buffer.
    platform::outportb(pic_command, end_of_interrupt);
}

int kb_ready() {
    oldhandler = platform::getvect(keyboard_vector);
    platform::setvect(keyboard_vector, keypress);
    return 0;
}

int kb_reset() {
    platform::setvect(keyboard_vector, oldhandler);
    // Called like an interrupt, the system handler processes the byte still in port 60h.
    platform::call_handler(oldhandler);
    return 0;
}

void reset_input_globals() {
    key = 0;
    esc = left = right = up = down = 0;
    oldhandler = nullptr;
}
