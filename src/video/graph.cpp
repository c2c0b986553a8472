#include "video/graph.h"

#include "platform/pc/bios.h"

void initgraph() { platform::int10_setmode(0x13); }

void endgraph() { platform::int10_setmode(0x03); }

void pset(uint16_t X, uint16_t Y, uint8_t color) {
    // The sprite may stand a few rows above or below the screen and the legend's first picture
    // starts above it: such points are dropped, so they never wrap into the visible frame.
    if (X >= 320 || Y >= 200) {
        return;
    }
    const auto offset = static_cast<uint16_t>((Y << 8) + (Y << 6) + X);
    platform::vram()[offset] = color;
}
