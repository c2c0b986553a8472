/*
 * Routes port reads and writes to the current machine's keyboard or, for ports not claimed here,
 * to its video adapter.
 */
#include "platform/pc/ports.h"

#include "platform/pc/machine.h"

namespace platform {

namespace {
constexpr uint16_t keyboard_data_port = 0x60;
constexpr uint16_t pic_command_port = 0x20;
constexpr uint8_t end_of_interrupt = 0x20;
}  // namespace

uint8_t inportb(uint16_t port) {
    if (port == keyboard_data_port) {
        return pc().keyboard.port60();
    }
    return pc().video.in(port);
}

void outportb(uint16_t port, uint8_t value) {
    if (port == pic_command_port) {
        if (value == end_of_interrupt) {
            pc().keyboard.end_of_interrupt();
        }
        // Other values written to port 20h are dropped here, not passed to video.
        return;
    }
    pc().video.out(port, value);
}

}  // namespace platform
