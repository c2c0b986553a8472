// The title screen: the banner in large letters, flashing red, light red and yellow until a key.
#include <cstdint>

#include "frontend/frontend.h"
#include "input/console.h"

// Seven lines of art from column 14 and a short line below it. The lengths are part of the
// picture: every line of the art is padded to the same right edge but the third.
const char* const banner[8] = {
    "              _   _   _____   _      _____   ____     _   _    _  ",
    "             | | | | /  _  \\ | |    |_   _| |  _ \\   | | | \\  / | ",
    "             | | | | | | | | | |      | |   | |_) |  | | |  \\/  |",
    "             | | | | | | | | | |      | |   |    /   | | | |\\/| | ",
    "             \\ \\_/ / | |_| | | |__    | |   | |\\ \\   | | | |  | | ",
    "              \\   /  \\     / |    |   | |   | | \\ \\  | | | |  | | ",
    "               \\_/    \\___/  |____|   |_|   |_|  \\_\\ |_| |_|  |_| ",
    "                                press any key",
};

void cc(int16_t* i) {
    if (*i == 4) {
        *i = 12;
    } else if (*i == 12) {
        *i = 14;
    } else if (*i == 14) {
        *i = 4;
    }
}

void intro() {
    int16_t i = 4;
    while (!kbhit()) {
        cc(&i);
        hidecursor();
        textcolor(static_cast<uint8_t>(i));
        // The wait comes before the clear: each banner stays up through the next pass's wait.
        delay(125);
        clrscr();
        gotoxy(1, 8);
        for (const char* line : banner) cprintf("%s\n\r", line);
    }
    textcolor(7);
    // The whole key: an extended key (arrows, F keys, the grey block) comes as a 0 and then its
    // scan code, which would otherwise be read as the first character typed at the next prompt.
    if (getch() == 0) getch();
    clrscr();
    normalcursor();
}
