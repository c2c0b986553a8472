// One game from the password to the end picture, and the level passwords.
#pragma once
#include <cstdint>

extern char pw[7];
extern char allpws[10][5];
extern char extrnfilename[13];
extern uint8_t levelnumber;

void play();
void external_level();
// The sprite frame to show in this game frame, from the state the previous frame left.
uint8_t choosepic();
// A fall out of the bottom: the game goes on in the fall-through level, entered at the top edge.
void fallthrough();

void ts(uint8_t pass, char a, char b, char c, char d);
void storepasswords();  // the ten ts calls of start-up
void adjcgets(char* p);
// Passwords compare equal regardless of the case of the letters a ... z.
bool samepw(const char* a, const char* b);

void reset_game_globals();  // load-time values, for tests
