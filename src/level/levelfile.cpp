// Level files: one letter 'a' + type per cell, row by row, whitespace anywhere.
#include "level/level.h"

#include "platform/pc/files.h"
#include "player/sbdr.h"

uint8_t levelcell(char letter) {
    // The player code and the picture table know only types 0 ... 24; anything else a file
    // may hold is read as an empty cell.
    return levelletter(letter) ? static_cast<uint8_t>(letter - 'a') : uint8_t{EMPTY};
}

std::string leveltext(const uint8_t grid[ROWS][COLS]) {
    std::string text;
    for (int row = 0; row < ROWS; row++) {
        for (int col = 0; col < COLS; col++) text += static_cast<char>('a' + grid[row][col]);
        if (row % 4 == 3) text += '\n';
    }
    return text;
}

bool wholelevel(platform::TextReader& in, uint8_t grid[ROWS][COLS]) {
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) {
            char letter;
            if (!in.extract(letter) || !levelletter(letter)) return false;
            grid[row][col] = levelcell(letter);
        }
    return true;
}

void getlevel(const char* levelfile) {
    platform::TextReader in(levelfile);
    if (!in.is_open()) return;
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) {
            // Past the end of a short file (or a byte 26) the cells stay empty.
            char letter = 0;
            in.extract(letter);
            block[row][col] = levelcell(letter);
            if (block[row][col] == START) {
                // The last marker in reading order wins; the sprite starts one pixel above the
                // marker cell, and the marker stays in the grid.
                sb.x = static_cast<float>(10 * col);
                sb.y = static_cast<float>(10 * row - 1);
            }
        }
}
