// The level editor: mouse and block placement, rectangle copy, clear and paste, the editor menu,
// save, load, new level and the block legend.
#pragma once
#include <cstdint>

extern const char cursor[5][6];

void edit();
void dc(int16_t x, int16_t y);
void putblock(uint8_t b, int16_t x, int16_t y);
// Keeps a pointer position where the whole cursor fits on the screen: 2 ... 317, 2 ... 197.
void clamppointer(int16_t& x, int16_t& y);

void mark(int16_t sx, int16_t sy, int16_t ex, int16_t ey);
void markcopy(int16_t sx, int16_t sy, uint8_t copyto[20][32]);
void markclear(int16_t sx, int16_t sy);
void paste(int16_t x, int16_t y, uint8_t pfrom[20][32]);

uint8_t editmenu();
void editsave();
void editload();
void editreset();
void edithelp();
