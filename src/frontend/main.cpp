// The whole run: start-up, the main menu and the closing screen.
#include "frontend/frontend.h"
#include "game/game.h"
#include "input/console.h"
#include "level/level.h"
#include "player/sbdr.h"

void voltrim_main() {
    levelnumber = 0;
    storepasswords();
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
