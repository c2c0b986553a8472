// GRAPH: the mode switch between the 320 x 200 x 256 graphics mode and the 80 x 25 text mode, and
// the pixel write into video memory.
#pragma once
#include <cstdint>

#include "platform/pc/bios.h"

void initgraph();  // mode 13h
void endgraph();   // mode 03h

// The pixel write into a segment already taken with platform::vram(): a drawing call takes the
// segment once (one change of the screen) and then writes each of its pixels with this pset, in
// its own order. Inline, like the `mov es:[di], al` it stands for: at one call per pixel, a
// function call and a fresh look-up of the segment each time were most of a frame's work.
// A point outside the 320 x 200 screen changes nothing: the sprite may stand a few rows above or
// below the screen and the legend's first picture starts above it, and such points must never
// wrap into the visible frame.
inline void pset(uint8_t* vga, uint16_t X, uint16_t Y, uint8_t color) {
    if (X >= 320 || Y >= 200) return;
    vga[static_cast<uint16_t>((Y << 8) + (Y << 6) + X)] = color;
}

// One pixel on its own: takes the segment for this one write.
inline void pset(uint16_t X, uint16_t Y, uint8_t color) { pset(platform::vram(), X, Y, color); }
