// The game's keyboard interrupt handler and the key-held flags it keeps while a game runs.
#pragma once
#include <cstdint>

using interrupt_routine = void (*)();

extern uint8_t key;  // scan code of the last byte, break bit cleared
extern uint8_t esc, left, right, up, down;  // 1 while the key is held
extern interrupt_routine oldhandler;  // the int 9 handler in place before kb_ready

void keypress();  // the interrupt routine
int kb_ready();   // save vector 9, install keypress
int kb_reset();   // put the saved handler back and invoke it once

void reset_input_globals();  // load-time values, for tests
