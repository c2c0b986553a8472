/*
 * Forwards each service to the device of whatever machine is current at the call, keeping no state
 * here. Only the keyboard's vector reaches a device.
 */
#include "platform/pc/bios.h"

#include "platform/pc/machine.h"

namespace platform {

namespace {
constexpr uint8_t keyboard_vector = 9;
}  // namespace

void int10_setmode(uint8_t mode) { pc().set_mode(mode); }

InterruptHandler getvect(uint8_t n) {
    return n == keyboard_vector ? pc().keyboard.getvect() : nullptr;
}

void setvect(uint8_t n, InterruptHandler handler) {
    if (n == keyboard_vector) {
        pc().keyboard.setvect(handler);
    }
}

void call_handler(InterruptHandler handler) {
    if (handler) {
        handler();
    }
}

uint16_t int16_read() { return pc().keyboard.read_key(); }

bool int16_ready() { return pc().keyboard.key_waiting(); }

void int33(Regs& r) { pc().mouse.interrupt(r); }

// The backend decides how the wait passes, so the same call serves any backend attached.
void wait_ms(unsigned ms) { pc().backend().wait(ms); }

}  // namespace platform
