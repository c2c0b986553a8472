// The level editor: mouse and block placement, rectangle copy, clear and paste, the editor menu,
// save, load, new level and the block legend.
#pragma once
#include <cstdint>

#include "platform/pc/mouse.h"

extern const char cursor[5][6];

void edit();
void dc(int16_t x, int16_t y);
void putblock(uint8_t b, int16_t x, int16_t y);
// Reads the mouse (int 33h function 3) into r: the buttons into mp, the position before into
// (lx, ly), the new one into (x, y), kept where the whole cursor fits: 2 ... 317, 2 ... 197.
void readpointer(platform::Regs& r, int16_t& mp, int16_t& x, int16_t& y, int16_t& lx, int16_t& ly);

void mark(int16_t sx, int16_t sy, int16_t ex, int16_t ey);
void markcopy(int16_t sx, int16_t sy, uint8_t copyto[20][32]);
void markclear(int16_t sx, int16_t sy);
void paste(int16_t x, int16_t y, uint8_t pfrom[20][32]);

uint8_t editmenu();
void editsave();
void editload();
void editreset();
void edithelp();
