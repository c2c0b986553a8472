// The level: the 20 x 32 grid of block types, the 25 block pictures, drawing, level files, the
// game palette with its colour cycling, and the level reset.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace platform {
class TextReader;
}

constexpr int ROWS = 20;
constexpr int COLS = 32;
constexpr int BLOCKTYPES = 25;

// Block types, as the level files spell them: 'a' + type.
enum : uint8_t {
    EMPTY = 0, WALL = 1, SLOPEDL = 2, SLOPEDR = 3, START = 4, EXIT = 5, CRAWL = 6,
    TRAP1 = 7, TRAP2 = 8, TRAP3 = 9, DECOR = 10,
    KEYA = 11, DOORA = 12, KEYB = 13, DOORB = 14, KEYC = 15, DOORC = 16,
    FIRE = 17, TELEPORT = 18,
    SWITCHA = 19, OPENA = 20, SWITCHB = 21, OPENB = 22, SWITCHC = 23, OPENC = 24,
};

// What the player's probes make of a block: the physics reads them, and so do the level tools
// that work out where a player can get.
// Ground carries the feet (and a fall lands on it) ...
inline bool isground(uint8_t t) { return t == WALL || t == CRAWL || t == DOORA || t == DOORB || t == DOORC; }
// ... a ceiling stops a rising head and a take-off under it ...
inline bool isceiling(uint8_t t) { return isground(t) || t == TELEPORT; }
// ... and a side wall, felt at the head row, pushes a player back.
inline bool issidewall(uint8_t t) { return t == WALL || t == DOORA || t == DOORB || t == DOORC; }
inline bool isslope(uint8_t t) { return t == SLOPEDL || t == SLOPEDR; }
inline bool isswitch(uint8_t t) { return t == SWITCHA || t == SWITCHB || t == SWITCHC; }
inline bool iskey(uint8_t t) { return t == KEYA || t == KEYB || t == KEYC; }

extern uint8_t block[ROWS][COLS];
extern uint8_t blpics[BLOCKTYPES][10][10];

void getblocks();
void drawblock(uint8_t pic, int16_t x, int16_t y, uint8_t edit);
void showlevel(uint8_t edit);
void getlevel(const char* levelfile);
// A letter that names a block type in a level file: 'a' ... 'y'.
constexpr bool levelletter(char letter) { return letter >= 'a' && letter < 'a' + BLOCKTYPES; }
// A level letter as the loaders store it: 'a' ... 'y' give 0 ... 24, anything else an empty cell.
uint8_t levelcell(char letter);
// A typed level name that may be opened: levels live in the current directory, so a name that is
// empty, hidden (a leading dot) or holds a path separator is refused.
inline bool plainname(const char* name) {
    return name[0] != 0 && name[0] != '.' && std::strpbrk(name, "/\\") == nullptr;
}
// The longest level name the prompts keep: the name, ".lvx" and the terminator fill 13 bytes.
constexpr int NAMELEN = 8;
// The grid as the editor saves it: five lines of 128 letters, a line end after every fourth row.
std::string leveltext(const uint8_t grid[ROWS][COLS]);
// Whether a file holds a whole level as the loaders read it: 640 letters 'a' ... 'y' after the
// whitespace before each, whatever follows the 640th. Its cells go into `grid`. The loaders take
// any file; what is kept as a level (an import, a share link) is asked this first.
bool wholelevel(platform::TextReader& in, uint8_t grid[ROWS][COLS]);

void gamepal();
// The editor's colours, over the game palette, for the four entries a game keeps black.
void editpal();
void burnfire();
void teleportlight();

void resetlevel();

void reset_level_globals();  // load-time values, for tests
