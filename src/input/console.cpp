/*
 * Passes each call on to the machine that platform::pc() returns, so these functions keep no state
 * of their own. Keys can be read by two routes: kbhit and getch ask the console object, while the
 * bioskey pair asks interrupt 16h directly.
 */
#include "input/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "platform/pc/bios.h"
#include "platform/pc/machine.h"

void clrscr() { platform::pc().console.clear(); }

void textcolor(uint8_t colour) { platform::pc().console.set_foreground(colour); }

void textbackground(uint8_t colour) { platform::pc().console.set_background(colour); }

void gotoxy(int col, int row) { platform::pc().console.move_cursor(col, row); }

void cprintf(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n > 0) {
        // vsnprintf returns the length the whole text would have had, so the count is capped: a
        // 1500-character result writes 1023 characters. An error or an empty result writes
        // nothing.
        platform::pc().console.write(std::string_view(text, std::min<std::size_t>(n, sizeof text - 1)));
    }
}

void hidecursor() { platform::pc().console.set_cursor_visible(false); }

void normalcursor() { platform::pc().console.set_cursor_visible(true); }

int kbhit() { return platform::pc().console.key_waiting() ? 1 : 0; }

int getch() { return platform::pc().console.read_char(); }

void cgets(char* buf) { platform::pc().console.read_line(buf); }

void readline(char* out, std::size_t size) { platform::pc().console.read_stdin_line(out, size); }

uint16_t bioskey_read() { return platform::int16_read(); }

int bioskey_waiting() { return platform::int16_ready() ? 1 : 0; }

void delay(unsigned ms) { platform::wait_ms(ms); }
