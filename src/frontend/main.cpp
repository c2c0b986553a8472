// The whole run: start-up, the main menu and the closing screen.
#include "frontend/frontend.h"
#include "game/game.h"
#include "input/console.h"
#include "level/level.h"
#include "player/sbdr.h"

void voltrim_main() {
    levelnumber = 0;
    // The passwords of levels 1 to 9, then the one that asks for an external level.
    ts(0, 'k', 'w', 'o', 'z');
    ts(1, 'm', 'i', 'p', 'a');
    ts(2, 't', 'o', 'l', 'v');
    ts(3, 'r', 'e', 's', 'k');
    ts(4, 'g', 'u', 'b', 'o');
    ts(5, 'f', 'i', 'm', 'e');
    ts(6, 'y', 'a', 'l', 'p');
    ts(7, 's', 'u', 'n', 'k');
    ts(8, 'v', 'i', 'l', 'o');
    ts(9, 'h', 'e', 'b', 'z');
    intro();
    sb.getimages();
    getblocks();
    mainmenu();

    clrscr();
    textcolor(7);
    cprintf("Voltrim 1.0 - thank you for playing.\n");
    hidecursor();
    getch();
    normalcursor();
    clrscr();
}
