// The program's life: start-up, the intro, the main menu and the quit confirmation, shutdown.
#pragma once
#include <cstdint>

void voltrim_main();  // the whole run, from start-up to the closing line
void intro();
extern const char* const banner[8];  // the intro's lines, each printed with "\n\r" after it
void cc(int16_t* i);
void mainmenu();
int conf_exit();
