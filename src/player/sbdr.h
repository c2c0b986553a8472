// The player: its sprite frames, position and speeds, and the physics of one frame.
#pragma once
#include <cstdint>

class sbdr {
public:
    uint8_t chars[11][10][10];
    uint8_t onair;
    uint8_t h;
    float x;
    float y;
    float dx;
    float dy;
    float js;

    void drawr(uint8_t pic, int16_t x, int16_t y);
    void drawl(uint8_t pic, int16_t x, int16_t y);
    void delr(uint8_t pic, int16_t x, int16_t y);
    void dell(uint8_t pic, int16_t x, int16_t y);
    void left();
    void right();
    void down();
    void up();
    void getimages();
    void check_onair();
    void move();
    void check_exit();
    void reset();
    void teleport(int ty, int tx);
};

extern sbdr sb;
extern uint8_t lastmove;   // facing: 1 right, 0 left
extern uint8_t burncount;  // frames of burning left
extern uint8_t ext;        // game-end code: 0 playing, 1 exit, 2 fallen out, 3 killed

// The block type of the cell holding the point a pixels below and b pixels right of the player's
// top-left corner; outside the grid reads as empty.
uint8_t probe(int a, int b);

// Steps 3 to 10 of a game frame: the burn countdown, move, ground test, exit test and the
// controls for the held arrow keys. The game loop runs it between choosing the sprite frame
// and drawing; the level tools run it to search a level.
void physics_frame();

void lockdoors(uint8_t k);
void opendoors(uint8_t k);

void reset_player_globals();  // load-time values, for tests
