/*
 * Writes text at a cursor counted from 1, into cells or pixels as the video mode asks, and reads
 * lines from the keyboard with echo through the same write. Both line readers share edit_line,
 * which takes keys from read_char, where an extended key arrives as two reads. Direct changes to
 * video memory end with touch, so that the screen counts as changed.
 */
#include "platform/pc/console.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/fonts.h"
#include "platform/pc/machine.h"

namespace platform {

namespace {

constexpr int rows = Video::text_rows;
constexpr int graphics_cols = Video::width / 8;
constexpr int cell_px = 8;  // graphics-mode cells are 8 x 8 pixels

constexpr uint8_t ch_backspace = 8, ch_line_feed = 10, ch_return = 13;
constexpr uint8_t scan_left = 0x4B;
constexpr std::size_t dos_line_max = 128;  // a DOS input line: 127 characters and the CR

}  // namespace

int Console::window_cols() const {
    return machine_.video.mode() == Video::graphics_mode ? graphics_cols : Video::text_cols;
}

// Moves the cursor only; the colours stay as they were.
void Console::mode_changed() {
    col_ = 1;
    row_ = 1;
}

void Console::clear() {
    Video& video = machine_.video;
    if (video.mode() == Video::graphics_mode) {
        std::fill_n(video.memory(), Video::width * Video::height, bg_);
    } else {
        // The attribute holds the background in the high four bits: background 1 and foreground 14
        // give 1Eh.
        const TextCell blank{' ', static_cast<uint8_t>(bg_ << 4 | fg_)};
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < Video::text_cols; ++c) {
                video.text(c, r) = blank;
            }
        }
    }
    video.touch();
    col_ = 1;
    row_ = 1;
}

void Console::move_cursor(int col, int row) {
    // A place outside the window leaves both coordinates alone, so put_glyph can rely on the
    // cursor being inside.
    if (col < 1 || col > window_cols() || row < 1 || row > rows) {
        return;
    }
    col_ = col;
    row_ = row;
}

void Console::write(std::string_view text) {
    for (const char c : text) {
        const auto ch = static_cast<uint8_t>(c);
        switch (ch) {
        case ch_line_feed:
            // A line feed keeps the column; a new line from its start needs the return as well.
            newline();
            break;
        case ch_return:
            col_ = 1;
            break;
        case ch_backspace:
            col_ = std::max(col_ - 1, 1);
            break;
        default:
            put_glyph(ch);
            // The wrap comes right after the last column is filled, so a character in the bottom
            // right cell scrolls the screen at once.
            if (++col_ > window_cols()) {
                col_ = 1;
                newline();
            }
            break;
        }
    }
}

void Console::put_glyph(uint8_t ch) {
    Video& video = machine_.video;
    if (video.mode() == Video::graphics_mode) {
        // The whole cell is painted: the glyph in the foreground colour over the background.
        const uint8_t* glyph = glyph8(ch);
        // Row 2, column 3 starts 8 pixel lines down and 16 pixels in.
        uint8_t* px = video.memory() + (row_ - 1) * cell_px * Video::width + (col_ - 1) * cell_px;
        for (int y = 0; y < cell_px; ++y, px += Video::width) {
            for (int x = 0; x < cell_px; ++x) {
                px[x] = (glyph[y] & (0x80 >> x)) ? fg_ : bg_;
            }
        }
    } else {
        video.text(col_ - 1, row_ - 1) = TextCell{ch, static_cast<uint8_t>(bg_ << 4 | fg_)};
    }
    video.touch();
}

void Console::newline() {
    if (++row_ > rows) {
        row_ = rows;
        scroll();
    }
}

void Console::scroll() {
    Video& video = machine_.video;
    if (video.mode() == Video::graphics_mode) {
        constexpr int line = cell_px * Video::width;
        uint8_t* mem = video.memory();
        // Source and target overlap, which memmove allows and memcpy does not.
        std::memmove(mem, mem + line, static_cast<std::size_t>((rows - 1) * line));
        std::fill_n(mem + (rows - 1) * line, line, bg_);
    } else {
        for (int r = 1; r < rows; ++r) {
            for (int c = 0; c < Video::text_cols; ++c) {
                video.text(c, r - 1) = video.text(c, r);
            }
        }
        const TextCell blank{' ', static_cast<uint8_t>(bg_ << 4 | fg_)};
        for (int c = 0; c < Video::text_cols; ++c) {
            video.text(c, rows - 1) = blank;
        }
    }
    video.touch();
}

// The second half of an extended key counts as waiting, though the keyboard no longer holds it.
bool Console::key_waiting() { return pending_scan_ >= 0 || machine_.keyboard.key_waiting(); }

uint8_t Console::read_char() {
    if (pending_scan_ >= 0) {
        const auto scan = static_cast<uint8_t>(pending_scan_);
        pending_scan_ = -1;
        return scan;
    }
    const uint16_t code = machine_.keyboard.read_key();
    const auto ch = static_cast<uint8_t>(code & 0xFF);
    if (ch == 0) {
        // The left arrow, 4B00h, gives 0 now and 4Bh at the next call; -1 marks that nothing is
        // pending.
        pending_scan_ = code >> 8;
    }
    return ch;
}

// Returns the count without writing a terminator, which is left to the callers. Once max_chars is
// reached, further characters are dropped without echo, but erasing and Enter still work.
std::size_t Console::edit_line(char* text, std::size_t max_chars) {
    std::size_t n = 0;
    for (;;) {
        const uint8_t ch = read_char();
        if (ch == ch_return) {
            return n;
        }
        bool erase = ch == ch_backspace;
        if (ch == 0) {
            // An extended key: only the left arrow means something here.
            erase = read_char() == scan_left;
            if (!erase) {
                continue;
            }
        }
        if (erase) {
            if (n > 0) {
                --n;
                // Steps back, blanks the cell and steps back again, as a backspace alone only
                // moves the cursor.
                write("\b \b");
            }
            continue;
        }
        if (n < max_chars) {
            text[n++] = static_cast<char>(ch);
            write(std::string_view(text + n - 1, 1));
        }
    }
}

void Console::read_line(char* buffer) {
    // The first byte is the maximum, counting the terminator: with 10, up to 9 characters go in
    // from byte 2, their number into byte 1, and the 0 at byte 11 at the latest.
    const auto max = static_cast<uint8_t>(buffer[0]);
    const std::size_t n = edit_line(buffer + 2, max > 0 ? max - 1u : 0u);
    buffer[1] = static_cast<char>(n);
    // A buffer of maximum m has m + 2 bytes: with m = 0 there is no room for the terminator.
    if (max > 0) {
        buffer[2 + n] = 0;
    }
}

void Console::read_stdin_line(char* out, std::size_t size) {
    char line[dos_line_max];
    const std::size_t n = edit_line(line, dos_line_max - 1);
    // DOS echoes the line end as it hands the line to the program.
    write("\r\n");
    // Tested after reading, so the line is consumed even when there is no room to return it.
    if (size == 0) {
        return;
    }
    // What does not fit is lost, not kept for the next call: a size of 10 keeps 9 characters and
    // the terminator.
    const std::size_t kept = std::min(n, size - 1);
    std::memcpy(out, line, kept);
    out[kept] = 0;
}

}  // namespace platform
