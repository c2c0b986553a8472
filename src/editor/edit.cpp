// The editor loop: mouse check, the polling pass, block placement under the pointer and the cursor.
#include <cstring>

#include "editor/editor.h"
#include "input/console.h"
#include "level/level.h"
#include "platform/pc/bios.h"
#include "video/graph.h"

const char cursor[5][6] = {"00100", "01010", "10001", "01010", "00100"};

void readpointer(platform::Regs& r, int16_t& mp, int16_t& x, int16_t& y, int16_t& lx, int16_t& ly) {
    r.ax = 3;
    platform::int33(r);
    mp = static_cast<int16_t>(r.bx);
    lx = x;
    ly = y;
    x = static_cast<int16_t>(r.cx);
    y = static_cast<int16_t>(r.dx);
    if (x < 2) x = 2;
    if (y < 2) y = 2;
    if (x > 317) x = 317;
    if (y > 197) y = 197;
}

void dc(int16_t x, int16_t y) {
    for (int16_t j = 0; j < 5; j++) {
        for (int16_t i = 0; i < 5; i++) {
            if (cursor[i][j] == '1') pset(x + j - 2, y + i - 2, 10);
        }
    }
}

void putblock(uint8_t b, int16_t x, int16_t y) {
    // Every key goes through here: anything but 'a' ... 'y' comes out as 25 or more.
    if (b >= BLOCKTYPES) return;
    block[y / 10][x / 10] = b;
}

void edit() {
    uint8_t cb[ROWS][COLS];
    platform::Regs r;
    int16_t mp;
    uint16_t b;
    uint8_t es;
    // No position yet: the first pass always differs and redraws.
    int16_t x = -1, y = -1, lx, ly;

    std::memset(cb, 0, sizeof cb);
    r.ax = 0;
    platform::int33(r);
    if (r.ax != 0xFFFF) {
        cprintf("Your mouse sucks");
        return;
    }
    // Asked for in text mode, where it is forgotten by the mode switch below; the loop keeps the
    // pointer on the screen by its own clamping.
    r.ax = 7;
    r.cx = 0;
    r.dx = 40;
    platform::int33(r);
    mp = 0;
    es = 0;

    resetlevel();
    initgraph();
    gamepal();
    editpal();

    while (es != 4) {
        readpointer(r, mp, x, y, lx, ly);
        if (x != lx || y != ly) showlevel(1);
        dc(x, y);

        if (kbhit()) {
            b = static_cast<uint16_t>(getch());
            putblock(static_cast<uint8_t>(b - 'a'), x, y);
            showlevel(1);
            if (b == 27) mp = 4;
            if (b == '=') es = 5;
            if (b == '?' || b == '/') es = 6;
        }
        if (mp == 4) es = editmenu();
        if (mp == 1) markcopy(x, y, cb);
        if (mp == 2) markclear(x, y);

        if (es == 1) { editsave(); es = 0; }
        if (es == 2) { editload(); es = 0; }
        if (es == 3) { editreset(); es = 0; }
        if (es == 5) { paste(x, y, cb); es = 0; }
        if (es == 6) { edithelp(); es = 0; }
        delay(5);
    }
    endgraph();
}
