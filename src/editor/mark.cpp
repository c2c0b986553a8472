// Rectangles of cells: the selection outline, the copy and clear drags, and the paste.
#include <cstring>

#include "editor/editor.h"
#include "level/level.h"
#include "platform/pc/bios.h"
#include "video/graph.h"

namespace {

// Follows the pointer while the button state stays exactly `held`, outlining the cells from the
// start cell to the one under the pointer. Leaves in (x, y) the position of the reading that ended
// it; true when that position is not left of or above the start point (a valid selection).
bool drag(int16_t sx, int16_t sy, int16_t held, int16_t& x, int16_t& y) {
    platform::Regs r;
    int16_t mp = held;
    int16_t lx, ly;
    x = sx;
    y = sy;
    while (mp == held) {
        readpointer(r, mp, x, y, lx, ly);
        if (lx / 10 != x / 10 || ly / 10 != y / 10) showlevel(1);
        // Compared in pixels, not cells: a drag back up or left within the start cell selects
        // nothing.
        if (x >= sx && y >= sy) mark(10 * (sx / 10), 10 * (sy / 10), 10 * (x / 10) + 9, 10 * (y / 10) + 9);
    }
    return x >= sx && y >= sy;
}

}  // namespace

void mark(int16_t sx, int16_t sy, int16_t ex, int16_t ey) {
    for (int16_t i = sx; i <= ex; i++) pset(i, sy, 90);
    for (int16_t i = sx; i <= ex; i++) pset(i, ey, 90);
    for (int16_t i = sy; i <= ey; i++) pset(sx, i, 90);
    for (int16_t i = sy; i <= ey; i++) pset(ex, i, 90);
}

void markcopy(int16_t sx, int16_t sy, uint8_t copyto[20][32]) {
    int16_t x, y;
    // Emptied first, so a cancelled copy leaves nothing to paste.
    std::memset(copyto, 0, ROWS * COLS);
    if (!drag(sx, sy, 1, x, y)) return;
    for (int16_t i = 0; i <= y / 10 - sy / 10; i++) {
        for (int16_t j = 0; j <= x / 10 - sx / 10; j++) copyto[i][j] = block[sy / 10 + i][sx / 10 + j];
    }
    showlevel(1);
}

void markclear(int16_t sx, int16_t sy) {
    int16_t x, y;
    if (!drag(sx, sy, 2, x, y)) return;
    for (int16_t i = sy / 10; i <= y / 10; i++) {
        for (int16_t j = sx / 10; j <= x / 10; j++) block[i][j] = EMPTY;
    }
    showlevel(1);
}

void paste(int16_t x, int16_t y, uint8_t pfrom[20][32]) {
    int16_t row0 = y / 10, col0 = x / 10;
    for (int16_t i = 0; i <= 19 - row0; i++) {
        for (int16_t j = 0; j <= 31 - col0; j++) {
            // An empty byte is never pasted: the buffer's zeros stand for "nothing here".
            if (pfrom[i][j] != 0) block[row0 + i][col0 + j] = pfrom[i][j];
        }
    }
    showlevel(1);
}
