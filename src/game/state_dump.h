// The game's state as one JSON object, for the headless `state` line and the tests that compare
// whole runs; and every global of the game put back to its load-time value, for tests.
#pragma once
#include <string>

std::string game_state_json();
void reset_all_globals();
