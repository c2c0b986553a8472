// Stands in for the BIOS and DOS services the game calls directly: int 10h function 00h (mode
// set), the video segment A000h, interrupt vectors with getvect/setvect, int 16h functions 00h and
// 01h, the mouse driver's int 33h and a wait of n milliseconds. Works on the current machine.
#pragma once
#include <cstdint>

#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"

namespace platform {

// int 10h AH = 00h with AL = mode (13h graphics, 03h text): clears video memory and the text
// buffer, loads the default palette, homes the cursor; the console window becomes 40 x 25 or
// 80 x 25 and the mouse driver gives the pointer the whole screen width again.
void int10_setmode(uint8_t mode);

// Segment A000h, 65,536 bytes. Handing out the pointer counts as a change of the screen, so a
// drawing call takes it before its first pixel and keeps it to its last. Inline: the game asks
// for it at every block and sprite frame it draws.
inline uint8_t* vram() {
    Video& video = pc().video;
    video.touch();
    return video.memory();
}

// Interrupt vectors. Only vector 9 (the keyboard) is wired; others read as null and ignore writes.
InterruptHandler getvect(uint8_t n);
void setvect(uint8_t n, InterruptHandler handler);
// Invokes a handler the way the hardware raises an interrupt (a null handler does nothing).
void call_handler(InterruptHandler handler);

uint16_t int16_read();  // function 00h: wait for a key, scan code high, character low
bool int16_ready();     // function 01h: is a key waiting (nothing removed)

void int33(Regs& r);  // the mouse driver, function in r.ax

void wait_ms(unsigned ms);

}  // namespace platform
