// Stands in for the x86 port instructions the game uses: the VGA DAC (3C7h read index, 3C8h write
// index, 3C9h data), the keyboard controller's data port 60h and the interrupt controller's
// command port 20h. Other ports read 0 and ignore writes. Works on the current machine.
#pragma once
#include <cstdint>

namespace platform {

uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

}  // namespace platform
