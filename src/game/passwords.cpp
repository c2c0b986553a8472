// The level passwords, the current password and the buffers the line input fills.
#include <cstring>

#include "game/game.h"

char pw[7] = {'k', 'w', 'o', 'z', 0, 0, 0};
char allpws[10][5];
char extrnfilename[13];
uint8_t levelnumber;

void ts(uint8_t pass, char a, char b, char c, char d) {
    allpws[pass][0] = a;
    allpws[pass][1] = b;
    allpws[pass][2] = c;
    allpws[pass][3] = d;
    allpws[pass][4] = 0;
}

// The passwords of levels 1 to 9, then the one that asks for an external level: ten calls of
// ts at start-up, in table order.
void storepasswords() {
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
}

// The line input leaves the maximum in byte 0, the count in byte 1 and the text from byte 2 on;
// the rest of the game wants a plain string, so the text moves to the front. Bytes n and n + 1
// are cleared as well: the old terminator already sits at n + 2.
void adjcgets(char* p) {
    int i = 2;
    while (p[i] != 0) {
        p[i - 2] = p[i];
        i++;
    }
    p[i - 1] = 0;
    p[i - 2] = 0;
}

// Only a ... z fold to capitals: a typed password may hold any key's character, and everything
// that is not a small letter has to match exactly.
static char upcase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool samepw(const char* a, const char* b) {
    for (;; a++, b++) {
        if (upcase(*a) != upcase(*b)) return false;
        if (*a == 0) return true;
    }
}

void reset_game_globals() {
    std::memcpy(pw, "kwoz\0\0\0", sizeof pw);
    std::memset(allpws, 0, sizeof allpws);
    std::memset(extrnfilename, 0, sizeof extrnfilename);
    levelnumber = 0;
}
