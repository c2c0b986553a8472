// The level reset every game and the editor start from.
#include "level/level.h"

#include <cstring>

#include "input/keyboard.h"
#include "player/sbdr.h"
#include "video/graph.h"

void resetlevel() {
    endgraph();
    key = 0;
    ext = 0;
    burncount = 0;
    left = 0;
    right = 0;
    up = 0;
    down = 0;
    esc = 0;
    lastmove = 0;
    // The switch to text mode and back is what clears the screen of the previous level.
    initgraph();
    gamepal();
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) block[row][col] = EMPTY;
}

void reset_level_globals() {
    std::memset(block, 0, sizeof block);
    std::memset(blpics, 0, sizeof blpics);
}
