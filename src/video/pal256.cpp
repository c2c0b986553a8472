/*
 * Moves palette colours through the DAC's ports: an entry number goes to the read or the write
 * index port, then red, green and blue pass in that order through the one data port. The entry
 * number and the place within the entry are state of the DAC, so no other palette access may fall
 * inside a sequence.
 */
#include "video/pal256.h"

#include "platform/pc/ports.h"

namespace {
constexpr uint16_t dac_read_index = 0x3C7;
constexpr uint16_t dac_write_index = 0x3C8;
constexpr uint16_t dac_data = 0x3C9;
}  // namespace

void getpaletteatt(uint8_t Att, uint8_t* red, uint8_t* green, uint8_t* blue) {
    platform::outportb(dac_read_index, Att);
    *red = platform::inportb(dac_data);
    *green = platform::inportb(dac_data);
    *blue = platform::inportb(dac_data);
}

void setpaletteatt(uint8_t Att, uint8_t red, uint8_t green, uint8_t blue) {
    platform::outportb(dac_write_index, Att);
    platform::outportb(dac_data, red);
    platform::outportb(dac_data, green);
    platform::outportb(dac_data, blue);
}

// The whole palette in one run: the DAC steps to the next entry after every third transfer.
void getpalette256(RGBUnit* pal) {
    // pal must have room for 256 entries.
    platform::outportb(dac_read_index, 0);
    for (int i = 0; i < 256; ++i) {
        pal[i].red = platform::inportb(dac_data);
        pal[i].green = platform::inportb(dac_data);
        pal[i].blue = platform::inportb(dac_data);
    }
}

void setpalette256(const RGBUnit* pal) {
    platform::outportb(dac_write_index, 0);
    for (int i = 0; i < 256; ++i) {
        platform::outportb(dac_data, pal[i].red);
        platform::outportb(dac_data, pal[i].green);
        platform::outportb(dac_data, pal[i].blue);
    }
}
