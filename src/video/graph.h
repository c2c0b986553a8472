// GRAPH: the mode switch between the 320 x 200 x 256 graphics mode and the 80 x 25 text mode, and
// the pixel write into video memory.
#pragma once
#include <cstdint>

void initgraph();  // mode 13h
void endgraph();   // mode 03h
// A point outside the 320 x 200 screen changes nothing.
void pset(uint16_t X, uint16_t Y, uint8_t color);
