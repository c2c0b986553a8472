// The grid, the block pictures and the drawing of blocks and of the whole level.
#include "level/level.h"

#include "platform/pc/files.h"
#include "video/graph.h"

uint8_t block[ROWS][COLS];
uint8_t blpics[BLOCKTYPES][10][10];

namespace {
constexpr uint8_t TRANSPARENT = 97;  // 'a': the screen shows through in game style
}

void getblocks() {
    platform::TextReader in("blocks.dat");
    if (!in.is_open()) return;
    for (int pic = 0; pic < BLOCKTYPES; pic++)
        for (int row = 0; row < 10; row++)
            for (int col = 0; col < 10; col++) {
                // A short file leaves the rest of the pictures as they were.
                char c;
                if (in.extract(c)) blpics[pic][row][col] = static_cast<uint8_t>(c);
            }
}

void drawblock(uint8_t pic, int16_t x, int16_t y, uint8_t edit) {
    // The segment is taken once for the block's hundred pixels; the block counts as one change
    // of the screen.
    uint8_t* const vga = platform::vram();
    for (int row = 0; row < 10; row++)
        for (int col = 0; col < 10; col++) {
            uint8_t colour = blpics[pic][row][col];
            if (!edit && colour == TRANSPARENT) continue;
            // The editor's legend starts its first picture above the top edge; pset drops
            // the points that fall off the screen.
            pset(vga, static_cast<uint16_t>(x + col), static_cast<uint16_t>(y + row), colour);
        }
}

void showlevel(uint8_t edit) {
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) {
            if (!edit && block[row][col] == EMPTY) continue;
            drawblock(block[row][col], static_cast<int16_t>(10 * col), static_cast<int16_t>(10 * row),
                      edit);
        }
}
