/*
 * Checks the machine's console: cursor moves, control codes, wrapping, scrolling and colours,
 * first in the 80-column text mode and then in the 40-column graphics mode. The tests write
 * through con() and read the outcome back from the machine's video, as character cells in text
 * mode and as pixels in graphics mode. Console positions count from 1 and video cells from 0, so
 * reads of text go through cell(), which converts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/fonts.h"
#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

using platform::Video;

class TextConsole : public vtest::MachineTest {
protected:
    platform::Console& con() { return machine().console; }
    platform::TextCell cell(int col, int row) { return machine().video.text(col - 1, row - 1); }
    // The characters of one row (from 1), trailing blanks cut.
    std::string row_text(int row) {
        // In a row of blanks find_last_not_of() gives npos, and npos + 1 wraps to 0, so the result
        // is an empty string.
        std::string s;
        for (int c = 1; c <= Video::text_cols; ++c) {
            s += static_cast<char>(cell(c, row).ch);
        }
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    void expect_cursor(int col, int row) {
        EXPECT_EQ(con().cursor_col(), col);
        EXPECT_EQ(con().cursor_row(), row);
    }
};

TEST_F(TextConsole, LineFeedKeepsTheColumnAndCarriageReturnGoesToColumnOne) {
    con().move_cursor(35, 3);
    // The line feed goes from column 37 of row 3 to column 37 of row 4, and the carriage return
    // then to column 1, where the c lands. The blank at column 37 shows that nothing was written
    // in between.
    con().write("ab\n\rc");
    EXPECT_EQ(cell(35, 3).ch, 'a');
    EXPECT_EQ(cell(36, 3).ch, 'b');
    EXPECT_EQ(cell(1, 4).ch, 'c');
    EXPECT_EQ(cell(37, 4).ch, ' ');

    con().move_cursor(35, 3);
    con().write("ab\n");
    expect_cursor(37, 4);
}

TEST_F(TextConsole, MovesOutsideTheWindowAreIgnored) {
    con().move_cursor(10, 5);
    // A move is taken whole or not at all: {1, 26} has a valid column and {10, 0} too, yet neither
    // coordinate changes.
    for (auto [col, row] : {std::pair{1, 26}, {0, 5}, {81, 5}, {10, 0}, {-3, -3}}) {
        con().move_cursor(col, row);
        expect_cursor(10, 5);
    }
    con().move_cursor(80, 25);
    expect_cursor(80, 25);
}

TEST_F(TextConsole, OutputWrapsAfterTheLastColumn) {
    con().move_cursor(79, 2);
    con().write("xyz");
    EXPECT_EQ(cell(79, 2).ch, 'x');
    EXPECT_EQ(cell(80, 2).ch, 'y');
    EXPECT_EQ(cell(1, 3).ch, 'z');
    expect_cursor(2, 3);
}

TEST_F(TextConsole, BelowTheLastRowTheWindowScrolls) {
    con().move_cursor(1, 1);
    con().write("top");
    con().move_cursor(1, 2);
    con().write("second");
    con().set_background(1);
    con().move_cursor(5, 25);
    // "end" fills columns 5 to 7 of the last row. The line feed scrolls and keeps column 8, so
    // "new" takes columns 8 to 10 of the fresh row 25, behind seven blanks, and the cursor ends at
    // 11. "top" has left the screen.
    con().write("end\nnew");
    EXPECT_EQ(row_text(1), "second");
    EXPECT_EQ(row_text(24), "    end");
    EXPECT_EQ(row_text(25), "       new");
    EXPECT_EQ(cell(1, 25).attr, 0x17);  // the new row is blank in the current colours
    expect_cursor(11, 25);

    con().move_cursor(80, 25);
    con().write("!");  // the last cell of the screen: the window scrolls at once
    EXPECT_EQ(row_text(24).back(), '!');
    expect_cursor(1, 25);
}

TEST_F(TextConsole, CellsTakeTheColoursCurrentWhenWritten) {
    con().set_foreground(14);
    con().set_background(4);
    con().write("a");
    con().set_foreground(2);
    con().set_background(0);
    con().write("b");
    // The attribute holds the background in its high four bits and the foreground in the low four:
    // 4 and 14 give 0x4E.
    EXPECT_EQ(cell(1, 1).attr, 0x4E);
    EXPECT_EQ(cell(2, 1).attr, 0x02);
    con().set_foreground(0x1F);  // out of range colours keep their low bits
    con().set_background(0x0F);
    EXPECT_EQ(con().foreground(), 15);
    EXPECT_EQ(con().background(), 7);
}

TEST_F(TextConsole, BackspaceMovesLeftAndStopsAtColumnOne) {
    con().move_cursor(3, 4);
    con().write("\b");
    expect_cursor(2, 4);
    // From column 2 the first backspace reaches column 1 and the other two do nothing; the cursor
    // does not go back to the row above. The row stays empty, so no glyph is written.
    con().write("\b\b\b");
    expect_cursor(1, 4);
    EXPECT_EQ(row_text(4), "");
}

TEST_F(TextConsole, OtherControlCodesArePlainGlyphs) {
    // Bell, tab and escape take one cell each; a tab does not jump to a tab stop.
    con().write("\a\t\x1b");
    EXPECT_EQ(cell(1, 1).ch, 7);
    EXPECT_EQ(cell(2, 1).ch, 9);
    EXPECT_EQ(cell(3, 1).ch, 27);
    expect_cursor(4, 1);
}

TEST_F(TextConsole, ClearBlanksEveryCellAndHomesTheCursor) {
    con().write("hello");
    con().set_foreground(12);
    con().set_background(2);
    con().move_cursor(40, 20);
    con().clear();
    expect_cursor(1, 1);
    for (auto [col, row] : {std::pair{1, 1}, {80, 25}, {40, 13}}) {
        EXPECT_EQ(cell(col, row).ch, ' ');
        // Background 2 and foreground 12, the colours current at the clear and not those "hello"
        // was written in.
        EXPECT_EQ(cell(col, row).attr, 0x2C);
    }
}

class GraphicsConsole : public TextConsole {
protected:
    void SetUp() override { machine().set_mode(Video::graphics_mode); }
};

TEST_F(GraphicsConsole, WindowIsFortyColumnsWide) {
    EXPECT_EQ(con().window_cols(), 40);
    // Column 41 would be valid in text mode; here the move is ignored.
    con().move_cursor(41, 1);
    expect_cursor(1, 1);
    con().move_cursor(40, 25);
    con().write("ab");
    expect_cursor(2, 25);  // wrapped after column 40 (and scrolled)
}

TEST_F(GraphicsConsole, EachWrittenCellIsPaintedWhole) {
    // Cell (2, 3) covers pixels x 8 to 15 and y 16 to 23. The two marks lie directly outside it
    // and must survive.
    machine().video.memory()[15 * Video::width + 8] = 99;   // the pixel just above the cell
    machine().video.memory()[16 * Video::width + 16] = 99;  // the pixel right of it
    con().set_foreground(14);
    con().set_background(1);
    con().move_cursor(2, 3);
    con().write("A");
    const uint8_t* glyph = platform::glyph8('A');
    int lit = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The highest bit of a glyph row is its leftmost pixel.
            const bool on = glyph[y] & (0x80 >> x);
            lit += on;
            EXPECT_EQ(pixel(8 + x, 16 + y), on ? 14 : 1) << x << "," << y;
        }
    }
    // A glyph without lit pixels would pass the loop without testing the foreground.
    EXPECT_GT(lit, 0);
    EXPECT_EQ(pixel(8, 15), 99);
    EXPECT_EQ(pixel(16, 16), 99);
}

TEST_F(GraphicsConsole, ClearPaintsTheScreenInTheBackground) {
    con().set_background(3);
    con().clear();
    EXPECT_EQ(pixel(0, 0), 3);
    EXPECT_EQ(pixel(319, 199), 3);
    EXPECT_EQ(machine().video.memory()[64000], 0);  // beyond the frame
}

TEST_F(GraphicsConsole, ScrollingMovesThePictureUpEightRows) {
    uint8_t* mem = machine().video.memory();
    // A text row is eight pixel rows high, so scrolling by one takes pixel row 8 to 0 and row 199
    // to 191, and rows 192 to 199 are filled with the background.
    mem[8 * Video::width + 5] = 42;      // row 8: in the second text row
    mem[199 * Video::width + 319] = 43;  // the last pixel
    con().set_background(2);
    con().move_cursor(1, 25);
    con().write("\n");
    EXPECT_EQ(pixel(5, 0), 42);
    EXPECT_EQ(pixel(319, 191), 43);
    for (int y = 192; y < 200; ++y) {
        EXPECT_EQ(pixel(0, y), 2);
        EXPECT_EQ(pixel(319, y), 2);
    }
}

TEST_F(GraphicsConsole, ModeSetHomesTheCursor) {
    con().move_cursor(20, 10);
    machine().set_mode(Video::text_mode);
    expect_cursor(1, 1);
    EXPECT_EQ(con().window_cols(), 80);
}

}  // namespace
