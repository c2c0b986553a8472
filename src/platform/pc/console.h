// Stands in for the text console the game writes through (the conio-style calls of a DOS
// compiler's library, DOS function 07h, the standard streams): 80 x 25 cells in text mode, and
// the same output drawn into video memory in 40 x 25 cells of 8 x 8 pixels in graphics mode.
// Called by the game's input/console module.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class Machine;

class Console {
public:
    explicit Console(Machine& machine) : machine_(machine) {}

    // Every cell blank in the current background colour, cursor to column 1, row 1.
    void clear();
    void set_foreground(uint8_t colour) { fg_ = colour & 15; }
    void set_background(uint8_t colour) { bg_ = colour & 7; }
    uint8_t foreground() const { return fg_; }
    uint8_t background() const { return bg_; }
    // Column and row counted from 1; a place outside the window is ignored.
    void move_cursor(int col, int row);
    int cursor_col() const { return col_; }
    int cursor_row() const { return row_; }
    // Writes each character at the cursor: LF one row down in the same column, CR to column 1,
    // wrap after the last column, scroll below row 25. BEL, BS and the rest are plain glyphs
    // except BS, which moves the cursor one column left (for the line input's erase).
    void write(std::string_view text);
    void set_cursor_visible(bool shown) { cursor_visible_ = shown; }
    bool cursor_visible() const { return cursor_visible_; }

    // Key-waiting test (an input point); nothing removed.
    bool key_waiting();
    // DOS function 07h: next character without echo, waiting if need be; an extended key
    // gives 0 first and its scan code at the next call.
    uint8_t read_char();
    // Line input into a buffer whose byte 0 holds the maximum m: at most m - 1 characters,
    // echoed; Backspace and the left arrow erase; Enter ends. Byte 1 gets the count, the text
    // from byte 2 is terminated by a 0.
    void read_line(char* buffer);
    // One line from standard input, echoed, ended by Enter (echoed as CR LF): the whole line is
    // read with the same editing (up to the 127 characters a DOS line holds); its first
    // size - 1 characters are stored, terminated.
    void read_stdin_line(char* out, std::size_t size);

    // Called by Machine::set_mode: the window follows the mode (80 or 40 columns), cursor homed.
    void mode_changed();
    int window_cols() const;

private:
    // Reads keys up to Enter with echo and erase, storing at most max_chars; the count read.
    std::size_t edit_line(char* text, std::size_t max_chars);
    void put_glyph(uint8_t ch);
    void newline();
    void scroll();

    Machine& machine_;
    uint8_t fg_ = 7, bg_ = 0;
    int col_ = 1, row_ = 1;
    bool cursor_visible_ = true;
    int pending_scan_ = -1;  // second half of an extended key for read_char
};

}  // namespace platform
