// The player's physics: the probe, the controls, gravity, one frame of movement with the special
// blocks, and the exit test. Recorded games are replayed frame by frame, so every expression
// keeps the precision it was written with: float fields, the double steps 0.1 and 0.2, probes in
// double, and the 16-bit truncations.
#include "input/keyboard.h"
#include "level/grid_cell.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "video/pal256.h"

namespace {

// The block type at the point a pixels below and b pixels right of the player's top-left corner,
// with the cell that holds it in row, col (left alone outside the grid, which reads as empty).
// Truncation toward zero: a point less than 10 pixels above or left of the screen still lies in
// row or column 0.
uint8_t probeat(int a, int b, int& row, int& col) {
    int r = 0, c = 0;
    if (!grid_cell((double)sb.y + a, ROWS, r) || !grid_cell((double)sb.x + b, COLS, c)) {
        return EMPTY;
    }
    row = r;
    col = c;
    return block[row][col];
}

void glow(bool burning) {
    if (burning) {
        setpaletteatt(7, 60, 45, 0);
        setpaletteatt(8, 60, 30, 0);
        setpaletteatt(9, 60, 15, 0);
    } else {
        setpaletteatt(7, 40, 40, 40);
        setpaletteatt(8, 30, 30, 30);
        setpaletteatt(9, 20, 20, 20);
    }
}

}  // namespace

uint8_t probe(int a, int b) {
    int row = 0, col = 0;
    return probeat(a, b, row, col);
}

void sbdr::left() {
    if (dx > -2.0) {
        dx = dx - 0.1;
    }
    lastmove = 0;
}

void sbdr::right() {
    if (dx < 2.0) {
        dx = dx + 0.1;
    }
    lastmove = 1;
}

void sbdr::down() {
    h = 5;
    if (js < 0.5 && onair == 0) {
        js = js + 0.0625f;
    }
}

void sbdr::up() {
    if (onair == 0) {
        bool blocked = isceiling(probe(-1, 0)) || isceiling(probe(-1, 9)) ||
                       probe(0, 0) == CRAWL || probe(0, 9) == CRAWL || y == 0.0f;
        if (!blocked) {
            dy = js + 2.0f;
            h = 10;
        }
    }
    // A jump consumes the press; while burning the held arrow keeps charging instead.
    if (burncount == 0) {
        ::down = 0;
    }
}

void sbdr::check_onair() {
    if (isground(probe(10, 9)) || isground(probe(10, 0))) {
        onair = 0;
        dy = 0.0f;
        // The + 1 keeps a position a hair below a multiple of 10 on that multiple.
        y = 10 * ((int16_t)((double)y + 1) / 10);
    } else {
        onair = 1;
        dy = dy - 0.2;
    }
}

void sbdr::move() {
    int row = 0, col = 0;

    // Teleporter: the down arrow inside one. In each pair of probes below, a second probe is
    // looked at only when the first found nothing, so row, col name the cell that matched.
    if ((probeat(1, 2, row, col) == TELEPORT && ::down) ||
        (probeat(1, 7, row, col) == TELEPORT && ::down)) {
        teleport(row, col);
        ::down = 0;
    }

    // Fire throws the player up and sets it burning for 100 frames after the last contact.
    if (probe(7, 2) == FIRE || probe(7, 7) == FIRE) {
        up();
        if (js < 2.0) {
            js = js + 0.1;
        }
        down();
        burncount = 100;
        glow(true);
    }
    if (burncount == 1) {
        glow(false);
    }

    uint8_t t = probeat(6, 2, row, col);
    if (!isswitch(t)) {
        t = probeat(6, 7, row, col);
    }
    if (isswitch(t)) {
        lockdoors(t + 1);
        block[row][col] = EMPTY;
        delr(6, col * 10, row * 10);
    }
    t = probeat(6, 2, row, col);
    if (!iskey(t)) {
        t = probeat(6, 7, row, col);
    }
    if (iskey(t)) {
        opendoors(t + 1);
        block[row][col] = EMPTY;
        delr(6, col * 10, row * 10);
    }

    // Traps: one stage per frame of contact, stage 1 before stage 2; only the first match acts.
    if (probeat(7, 4, row, col) == TRAP1 || probeat(7, 5, row, col) == TRAP1) {
        block[row][col] = TRAP2;
    } else if (probeat(7, 4, row, col) == TRAP2 || probeat(7, 5, row, col) == TRAP2) {
        block[row][col] = TRAP3;
    } else if (probe(7, 4) == TRAP3 || probe(7, 5) == TRAP3) {
        ext = 3;
    }

    // Screen limits. Falling out does not stop the rest of the frame.
    if (y < 0.0f) {
        y = 0.0f;
        dy = 0.0f;
    }
    if (x > 310.0f) {
        dx = 0.0f;
        x = 310.0f;
        lastmove = 1 - lastmove;
    }
    if (x < 0.0f) {
        dx = 0.0f;
        x = 0.0f;
        lastmove = 1 - lastmove;
    }
    if (y > 190.0f) {
        ext = 2;
    }

    // Head bump: 2 pixels below the whole pixel reached pulls a head out of the ceiling row.
    if (dy > 0.0f && (isceiling(probe(-1, 0)) || isceiling(probe(-1, 9)))) {
        dy = 0.0f;
        y = (int16_t)y + 2;
    }

    // Walls are felt only at the head row, and a hit costs all speed.
    if (dx > 0.0f && issidewall(probe(0, 9))) {
        x = x - 1;
        dx = 0.0f;
        dy = 0.0f;
    }
    if (dx < 0.0f && issidewall(probe(0, 0))) {
        x = x + 1;
        dx = 0.0f;
        dy = 0.0f;
    }

    // Slopes tie the fall to the horizontal speed and push downhill; the player faces uphill.
    if (probe(7, 1) == SLOPEDR || probe(7, 8) == SLOPEDR) {
        dy = -dx;
        right();
        lastmove = 0;
    } else if (probe(7, 1) == SLOPEDL || probe(7, 8) == SLOPEDL) {
        dy = dx;
        left();
        lastmove = 1;
    }

    // A crawl block lets a standing player in by 3 pixels and no further.
    if (probe(0, 2) == CRAWL && ::down == 0 && dx < 0.0f) {
        dx = 0.0f;
        ::up = 0;
    }
    if (probe(0, 7) == CRAWL && ::down == 0 && dx > 0.0f) {
        dx = 0.0f;
        ::up = 0;
    }

    y = y - dy;
    x = x + dx;
}

void sbdr::check_exit() {
    // The bottom pixel row: the level ends as soon as the feet enter an exit cell.
    if (probe(9, 0) == EXIT || probe(9, 9) == EXIT) {
        ext = 1;
    }
}

// The next teleporter after (ty, tx) in reading order, wrapping round to the first.
void sbdr::teleport(int ty, int tx) {
    int16_t telex = -1, teley = -1;
    for (int i = ty; i < ROWS && telex < 0; i++) {
        for (int j = 0; j < COLS; j++) {
            if (block[i][j] == TELEPORT && (i != ty || j > tx)) {
                telex = j;
                teley = i;
                break;
            }
        }
    }
    for (int i = 0; i <= ty && telex < 0; i++) {
        for (int j = 0; j < COLS; j++) {
            if (block[i][j] == TELEPORT) {
                telex = j;
                teley = i;
                break;
            }
        }
    }
    y = teley * 10 - 1;
    x = telex * 10;
}

void lockdoors(uint8_t k) {
    for (int i = 0; i < ROWS; i++) {
        for (int j = 0; j < COLS; j++) {
            if (block[i][j] == k) {
                block[i][j] = k - 8;
            }
        }
    }
}

// The level redraw skips empty cells, so a removed door is blanked on the screen first.
void opendoors(uint8_t k) {
    for (int i = 0; i < ROWS; i++) {
        for (int j = 0; j < COLS; j++) {
            if (block[i][j] == k) {
                sb.delr(6, j * 10, i * 10);
                block[i][j] = EMPTY;
            }
        }
    }
}

void physics_frame() {
    if (burncount > 0) {
        burncount--;
    }
    sb.move();
    sb.check_onair();
    sb.check_exit();
    if (::left) {
        sb.left();
    }
    if (::right) {
        sb.right();
    }
    // Inside a crawl block the player stays crouched without the arrow.
    if (::down || probe(0, 0) == CRAWL || probe(0, 9) == CRAWL) {
        sb.down();
    } else {
        sb.h = 10;
        sb.js = 0.0f;
    }
    if (::up) {
        sb.up();
    }
}
