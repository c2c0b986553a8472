// The text console the menus, prompts and the editor's overlays write through, and the keyboard
// services used outside a game. Columns and rows count from 1.
#pragma once
#include <cstddef>
#include <cstdint>

void clrscr();
void textcolor(uint8_t colour);
void textbackground(uint8_t colour);
void gotoxy(int col, int row);  // ignored outside the window
void cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void hidecursor();
void normalcursor();
int kbhit();            // a keystroke waiting?
int getch();            // next character without echo; extended keys give 0, then the scan code
void cgets(char* buf);  // line input: byte 0 the maximum, byte 1 the count, text from byte 2
void readline(char* out, std::size_t size);  // a line of standard input, first size - 1 kept
uint16_t bioskey_read();  // BIOS int 16h function 00h: 16-bit code, waits
int bioskey_waiting();    // BIOS int 16h function 01h
void delay(unsigned ms);
