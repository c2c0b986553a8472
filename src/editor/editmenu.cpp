// The editor's text-driven functions: the menu, saving and loading a level, a new level and the
// block legend, all written over the graphics screen in 40 x 25 text cells.
#include <cstring>

#include "editor/editor.h"
#include "input/console.h"
#include "level/level.h"
#include "platform/pc/files.h"

namespace {

// The typed name, at most 8 characters, with ".lvx" after it. A longer line is read to its end
// and cut, so nothing of it is left over for the next prompt. False for a name that is not a
// plain name in the current directory.
bool readfilename(char filename[13]) {
    gotoxy(1, 8);
    readline(filename, NAMELEN + 1);
    const bool plain = plainname(filename);
    std::strcat(filename, ".lvx");
    return plain;
}

}  // namespace

uint8_t editmenu() {
    uint8_t c;
    gotoxy(1, 1);
    textcolor(14);
    textbackground(2);
    cprintf("1. Save level");
    gotoxy(1, 2);
    cprintf("2. Load level");
    gotoxy(1, 3);
    cprintf("3. New level");
    gotoxy(1, 4);
    cprintf("4. Quit editor");
    // An extended key gives 0 here (no action); its scan code is left for the editor loop.
    c = static_cast<uint8_t>(getch());
    showlevel(1);
    return static_cast<uint8_t>(c - '0');
}

void editsave() {
    char filename[13];
    gotoxy(1, 7);
    cprintf("Enter file name to save this level into:");
    // The old file is replaced only once the new one is complete, so a failed save never
    // destroys a level.
    bool saved = false;
    if (readfilename(filename)) {
        platform::TextWriter save(filename);
        if (save.is_open()) {
            for (char c : leveltext(block)) save.put(c);
            saved = save.commit();
        }
    }
    if (!saved) {
        gotoxy(1, 9);
        cprintf("Level not saved: cannot write file.");
    }
}

void editload() {
    char filename[13];
    gotoxy(1, 7);
    cprintf("Enter level file to load:");
    if (readfilename(filename)) {
        platform::TextReader load(filename);
        if (load.is_open()) {
            // As the game reads a level, except that a start marker is just a cell here. Bad
            // letters and the cells past the end of a short file become empty.
            for (int row = 0; row < ROWS; row++) {
                for (int col = 0; col < COLS; col++) {
                    char c;
                    block[row][col] = load.extract(c) ? levelcell(c) : uint8_t{EMPTY};
                }
            }
        }
    }
    showlevel(1);
}

void editreset() {
    std::memset(block, 0, sizeof block);
    showlevel(1);
}

void edithelp() {
    for (int k = 0; k < BLOCKTYPES; k++) {
        if (k <= 12) {
            gotoxy(1, 2 * k + 1);
            cprintf("       ");
            gotoxy(1, 2 * k + 1);
            cprintf("%c=  ", 'a' + k);
            // For 'm', on the last row, this move is refused and the blanks follow its text.
            gotoxy(1, 2 * k + 2);
            cprintf("    ");
            drawblock(static_cast<uint8_t>(k), 17, static_cast<int16_t>(16 * k - 3), 1);
        } else {
            gotoxy(5, 2 * k - 24);
            cprintf("%c=  ", 'a' + k);
            gotoxy(5, 2 * k - 23);
            cprintf("    ");
            drawblock(static_cast<uint8_t>(k), 49, static_cast<int16_t>(16 * k - 203), 1);
        }
    }
}
