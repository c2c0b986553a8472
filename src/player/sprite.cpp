// The player object, its sprite frames and the drawing of one frame facing right or left.
#include "player/sbdr.h"

#include "platform/pc/files.h"
#include "video/graph.h"

sbdr sb;
uint8_t lastmove;
uint8_t burncount;
uint8_t ext;

// One sprite pixel. Positions a few pixels off the screen happen (a jump at the top edge, the
// frame in which the player falls out), so they are dropped here rather than handed to pset as
// wrapped 16-bit coordinates. Each drawing of a frame takes the video segment once for its pixels.
static void plot(uint8_t* vga, int px, int py, uint8_t color) {
    if (px < 0 || px >= 320 || py < 0 || py >= 200) {
        return;
    }
    pset(vga, static_cast<uint16_t>(px), static_cast<uint16_t>(py), color);
}

void sbdr::drawr(uint8_t pic, int16_t x, int16_t y) {
    uint8_t* const vga = platform::vram();
    for (int i = 0; i < 10; i++) {
        for (int j = 0; j < 10; j++) {
            if (chars[pic][j][i] != 0) {
                plot(vga, x + i, y + j, chars[pic][j][i]);
            }
        }
    }
}

void sbdr::drawl(uint8_t pic, int16_t x, int16_t y) {
    uint8_t* const vga = platform::vram();
    for (int i = 0; i < 10; i++) {
        for (int j = 0; j < 10; j++) {
            if (chars[pic][j][i] != 0) {
                plot(vga, x + 9 - i, y + j, chars[pic][j][i]);
            }
        }
    }
}

// Erasing paints colour 0 over exactly the pixels the same frame drew: the level's background is
// colour 0, so that restores it without touching block pixels the sprite did not cover.
void sbdr::delr(uint8_t pic, int16_t x, int16_t y) {
    uint8_t* const vga = platform::vram();
    for (int i = 0; i < 10; i++) {
        for (int j = 0; j < 10; j++) {
            if (chars[pic][j][i] != 0) {
                plot(vga, x + i, y + j, 0);
            }
        }
    }
}

void sbdr::dell(uint8_t pic, int16_t x, int16_t y) {
    uint8_t* const vga = platform::vram();
    for (int i = 0; i < 10; i++) {
        for (int j = 0; j < 10; j++) {
            if (chars[pic][j][i] != 0) {
                plot(vga, x + 9 - i, y + j, 0);
            }
        }
    }
}

// "voltrim.dat": 1,100 digits, frame by frame, row by row, in any line layout. A digit is its
// colour; anything else, and every pixel past the end of a short file, is transparent.
void sbdr::getimages() {
    platform::TextReader in("voltrim.dat");
    if (!in.is_open()) {
        return;
    }
    for (auto& frame : chars) {
        for (auto& row : frame) {
            for (auto& pixel : row) {
                char c = 0;
                uint8_t value = in.extract(c) ? static_cast<uint8_t>(c - 48) : 0;
                pixel = value <= 9 ? value : 0;
            }
        }
    }
}

// The sprite frames stay, and so does the jump charge: only the crouch step clears that.
void sbdr::reset() {
    x = 0.0f;
    y = 0.0f;
    dx = 0.0f;
    dy = 0.0f;
    onair = 0;
    h = 0;
}

void reset_player_globals() {
    sb = sbdr{};
    lastmove = 0;
    burncount = 0;
    ext = 0;
}
