// The main menu and the quit confirmation.
#include <cstdint>
#include <cstring>

#include "editor/editor.h"
#include "frontend/frontend.h"
#include "game/game.h"
#include "input/console.h"

// The order is fixed: a text's index is also its value of light and its case number in mainmenu.
static const char optiontexts[5][40] = {
    "Start game with the above password",
    "Start game with another password",
    "Load external level",
    "Level Editor",
    "Quit",
};

enum : uint8_t { BLACK = 0, RED = 4, YELLOW = 14 };

// Repaints the whole screen on each call, so any prompt or typed text left on row 13 disappears
// with the next pass of the menu loop.
static void drawmenu(const char options[5][40], int8_t light) {
    textcolor(RED);
    textbackground(BLACK);
    clrscr();
    gotoxy(35, 3);
    cprintf("VOLTRIM\n\r\n");
    cprintf("Current password = %s\n\n", pw);
    for (int8_t i = 0; i < 5; i++) {
        // Both branches set both colours, because the attribute set for one row would otherwise
        // carry over to the next.
        if (i == light) {
            textcolor(YELLOW);
            textbackground(RED);
        } else {
            textcolor(RED);
            textbackground(BLACK);
        }
        gotoxy(5, 7 + i);
        cprintf("%s\n\r", options[i]);
    }
    gotoxy(1, 24);
    textcolor(YELLOW);
    textbackground(BLACK);
    cprintf("A-Z changes options. Voltrim ver 1.0");
}

// Polls until y or n in either case; other keys are dropped.
int conf_exit() {
    char answer = 0;
    gotoxy(1, 13);
    textcolor(RED);
    textbackground(BLACK);
    cprintf("Are you sure you want to quit?");
    while (answer != 'y' && answer != 'Y' && answer != 'n' && answer != 'N') {
        if (kbhit()) answer = static_cast<char>(getch());
    }
    return (answer == 'y' || answer == 'Y') ? 1 : 0;
}

void mainmenu() {
    char options[5][40];
    int8_t selected;
    int8_t light;
    uint16_t menukey;

    std::memcpy(options, optiontexts, sizeof options);
    for (;;) {
        // Each return from an action starts again with the first option highlighted.
        selected = -1;
        light = 0;
        hidecursor();
        while (selected == -1) {
            drawmenu(options, light);
            // The whole 16-bit code counts: capitals, the keypad's digits and its Enter differ.
            menukey = bioskey_read();
            switch (menukey) {
                case 0x011B: light = 4; break;         // Esc
                case 0x1C0D: selected = light; break;  // Enter
                // Wraps at the ends: from 0 up goes to 4, and from 4 down goes to 0.
                case 0x1E61: light = (light == 0) ? 4 : light - 1; break;  // a
                case 0x2C7A: light = (light == 4) ? 0 : light + 1; break;  // z
                // Digits only move the highlight; Enter still has to confirm.
                case 0x0231: light = 0; break;
                case 0x0332: light = 1; break;
                case 0x0433: light = 2; break;
                case 0x0534: light = 3; break;
                case 0x0635: light = 4; break;
                default: break;
            }
        }
        switch (selected) {
            case 0:
                play();
                break;
            case 1:
                gotoxy(1, 13);
                textcolor(RED);
                textbackground(BLACK);
                cprintf("Enter a level password: ");
                normalcursor();
                pw[0] = 5;  // four characters
                cgets(pw);
                // Must run before play, which compares pw from byte 0. An unknown or empty
                // password starts the first level.
                adjcgets(pw);
                play();
                break;
            case 2:
                // The tenth table entry makes chooselevel ask for a file name. It stays in pw
                // afterwards, so option 0 then asks for a file again.
                std::strcpy(pw, allpws[9]);
                play();
                break;
            case 3:
                edit();
                break;
            case 4:
                if (conf_exit() == 1) return;
                break;
        }
    }
}
