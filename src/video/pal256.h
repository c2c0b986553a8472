// PAL256: one DAC palette entry, and reading and writing entries through the DAC ports.
#pragma once
#include <cstdint>

struct RGBUnit {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

void getpaletteatt(uint8_t Att, uint8_t* red, uint8_t* green, uint8_t* blue);
void setpaletteatt(uint8_t Att, uint8_t red, uint8_t green, uint8_t blue);
void getpalette256(RGBUnit* pal);
void setpalette256(const RGBUnit* pal);
