// The editor's menu, saving and loading levels, the new level and the legend.
#include <cstring>
#include <filesystem>
#include <set>

#include "support/editor.h"
#include "input/console.h"
#include "video/graph.h"

namespace {

using vtest::EditorTest;
namespace fs = std::filesystem;

// Lists everything directly in the current folder, so a leftover temporary file shows as an extra
// name. A set makes the comparison independent of directory order.
std::set<std::string> files_here() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::current_path())) names.insert(e.path().filename().string());
    return names;
}

// A grid with every type, start markers included, and its file in the editor's form.
void fill_pattern() {
    // Gives types 0 to 24, shifted by 7 from row to row so that swapped rows would show. Row 0,
    // column 4 gets 4, which is START; row 3, column 10 gets 31 % 25 = 6.
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) block[row][col] = static_cast<uint8_t>((row * 7 + col) % 25);
}
std::string pattern_letters() {
    // Repeats the formula of fill_pattern instead of reading block, so the expected text does not
    // depend on the grid under test. The two must change together: type 6 is 'g' here.
    std::string s;
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) s += static_cast<char>('a' + (row * 7 + col) % 25);
    return s;
}
std::string editor_form(const std::string& letters) {
    std::string s;
    // Each line holds four rows of 32 letters and ends in two bytes, so a level is 5 * 130 = 650
    // bytes.
    for (int line = 0; line < 5; line++) s += letters.substr(line * 128, 128) + "\r\n";
    return s;
}

class EditorFiles : public EditorTest {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so it has to call it, and does so before setting
        // up the editor's screen.
        EditorTest::SetUp();
        editor_screen();
    }
    // Whether anything was written over the level on text row `row` (pixel rows 8 (row-1) ...).
    bool row_written(int row) {
        // Text is drawn in colour 14 on 2, while the test's level pictures use 100 plus the block
        // type, so one such pixel proves that text was written. Row 9 covers pixel rows 64 to 71.
        for (int y = 8 * (row - 1); y < 8 * row; y++)
            for (int x = 0; x < 320; x++)
                if (pixel(x, y) == 14 || pixel(x, y) == 2) return true;
        return false;
    }
};

TEST_F(EditorFiles, MenuAnswerIsTheKeyMinusTheDigitZero) {
    struct Case {
        const char* key;
        uint8_t answer;
    };
    // The answer is an unsigned byte: 'a' gives 97 - 48 = 49, and Esc gives 27 - 48 = -21, which
    // wraps to 235.
    const Case cases[] = {{"1", 1}, {"4", 4}, {"6", 6}, {"7", 7}, {"0", 0}, {"a", 49}, {"esc", 235}};
    uint64_t t = 0;
    // All keys are scheduled first, 10 apart, and each editmenu() call below takes the next one.
    for (const Case& c : cases) tap(t += 10, c.key);
    for (const Case& c : cases) {
        showlevel(1);
        EXPECT_EQ(editmenu(), c.answer) << c.key;
        EXPECT_EQ(pixel(0, 0), 100) << "the menu is gone after the key";
    }
}

TEST_F(EditorFiles, MenuLeavesTheScanCodeOfAnExtendedKeyForTheLoop) {
    tap(0, "f5");
    // An extended key arrives as 0 followed by its scan code. The menu consumes only the 0, so its
    // answer wraps to 208, and F5's code 0x3F stays in the queue.
    EXPECT_EQ(editmenu(), static_cast<uint8_t>(0 - '0'));
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), 0x3F);
}

TEST_F(EditorFiles, SaveWritesFiveLinesOfFourRows) {
    fill_pattern();
    type(0, "castle");
    editsave();
    const std::string file = vtest::read_file("castle.lvx");
    EXPECT_EQ(file.size(), 650u);
    EXPECT_EQ(file, editor_form(pattern_letters()));
    EXPECT_FALSE(row_written(9));
}

TEST_F(EditorFiles, SavedLevelLoadsBackWithItsStartMarkers) {
    fill_pattern();
    uint8_t saved[ROWS][COLS];
    std::memcpy(saved, block, sizeof block);
    type(0, "castle");
    // The capitals must find the file saved as castle.lvx, so the case of a typed name does not
    // matter.
    type(100, "CASTLE");
    editsave();
    // Empties the grid in between; otherwise a load that did nothing would pass the comparison.
    editreset();
    ASSERT_EQ(block[0][4], EMPTY);
    editload();
    EXPECT_EQ(std::memcmp(block, saved, sizeof block), 0);
    EXPECT_EQ(block[0][4], START);
}

// The name is at most 8 characters; the rest of a longer line goes with it, so the next prompt
// waits for a new line ("next") instead of taking a leftover.
TEST_F(EditorFiles, TypedNameIsCutToEightCharacters) {
    struct Case {
        const char* typed;
        const char* file;
    };
    const Case cases[] = {{"castle", "castle.lvx"},
                          {"", nullptr},  // refused: nothing saved
                          {"abcdefgh", "abcdefgh.lvx"},
                          {"abcdefghijklmnopqrstuvwxyz", "abcdefgh.lvx"}};
    uint64_t t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case with an empty folder, so the names found afterwards come from its own
        // two saves.
        for (const auto& name : files_here()) fs::remove(name);
        type(t, c.typed);
        type(t + 100, "next");
        t += 200;
        editsave();
        editsave();
        std::set<std::string> want{"next.lvx"};
        // With a refused name only next.lvx is expected: the refusal must not disturb the
        // following save.
        if (c.file) want.insert(c.file);
        EXPECT_EQ(files_here(), want);
    }
}

// A save that cannot be completed keeps the file it would have replaced and says so on row 9.
TEST_F(EditorFiles, FailedSaveKeepsTheOldFileAndShowsANotice) {
    struct Case {
        const char* typed;
        std::optional<std::size_t> budget;
        const char* target;
        bool saved;
    };
    // A budget of 0 fails at the first byte, and 649 is one byte short of the 650 a level takes,
    // so it fails at the very end. The last case has no budget but names a folder that does not
    // exist and must not be created.
    const Case cases[] = {{"castle", std::nullopt, "castle.lvx", true},
                          {"castle", 0, "castle.lvx", false},
                          {"castle", 649, "castle.lvx", false},
                          {"nodir/x", std::nullopt, "nodir/x.lvx", false}};
    fill_pattern();
    uint64_t t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " budget " << c.budget.value_or(9999));
        // Written anew for each case, since the successful save replaces it.
        vtest::write_file("castle.lvx", "old level");
        machine().files.fail_writes_after(c.budget);
        // Repaints the level, so a notice left by the case before is not taken for a new one.
        showlevel(1);
        type(t += 100, c.typed);
        editsave();
        machine().files.fail_writes_after(std::nullopt);

        EXPECT_EQ(row_written(9), !c.saved);
        if (c.saved) {
            EXPECT_EQ(vtest::read_file(c.target), editor_form(pattern_letters()));
        } else {
            EXPECT_EQ(vtest::read_file("castle.lvx"), "old level");
            EXPECT_FALSE(fs::exists("nodir"));
        }
        EXPECT_EQ(files_here(), std::set<std::string>{"castle.lvx"}) << "no temporary file is left";
    }
}

// The reader takes what the game's loader takes. The grid holds walls before each load.
TEST_F(EditorFiles, LoadReadsEveryLayoutAndMakesBadOrMissingCellsEmpty) {
    const std::string letters = pattern_letters();
    std::string rows20, spaced;
    for (int row = 0; row < ROWS; row++) rows20 += letters.substr(row * 32, 32) + "\r\n";
    for (char c : letters) spaced += std::string(1, c) + " \t";
    std::string bad = letters;
    // 'z' is just past 'y', the last type; the others are a capital, a digit and a sign. The final
    // one sits in the last of the 640 cells, so both ends of the grid are covered.
    bad[0] = 'z';
    bad[1] = 'E';
    bad[2] = '5';
    bad[639] = '~';
    struct Case {
        const char* name;
        std::string bytes;
        std::string want;  // 640 letters
    };
    // Only letters fill cells; line ends, spaces and tabs between them do not count. Reading stops
    // after 640 letters, so a second level is ignored. Too few letters leave the rest empty: 100
    // are followed by 540 'a'. Byte 26 ends the data even though letters follow: 64 are kept and
    // 576 cells are empty.
    const Case cases[] = {
        {"editor form", editor_form(letters), letters},
        {"20 lines", rows20, letters},
        {"one line", letters + "\n", letters},
        {"spaced", spaced, letters},
        {"second level after", letters + std::string(640, 'b'), letters},
        {"bad letters", bad, "aaa" + letters.substr(3, 636) + "a"},
        {"short", letters.substr(0, 100), letters.substr(0, 100) + std::string(540, 'a')},
        {"byte 26", letters.substr(0, 64) + "\x1a" + letters.substr(64), letters.substr(0, 64) + std::string(576, 'a')},
    };
    uint64_t t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::write_file("lvl.lvx", c.bytes);
        // A cell the load failed to set would read back as 'b', not as the expected 'a'.
        std::memset(block, WALL, sizeof block);
        type(t += 100, "lvl");
        editload();
        std::string got;
        for (int row = 0; row < ROWS; row++)
            for (int col = 0; col < COLS; col++) got += static_cast<char>('a' + block[row][col]);
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(EditorFiles, LoadOfAMissingFileKeepsTheGridAndRepaints) {
    std::memset(block, WALL, sizeof block);
    // Marks the first pixel of row 56, the top of text row 8, with a value no level picture uses,
    // so the check below can tell a repaint.
    machine().video.memory()[8 * 7 * 320] = 250;
    type(0, "nothing");
    editload();
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) ASSERT_EQ(block[row][col], WALL);
    EXPECT_EQ(pixel(0, 56), 100 + WALL) << "the prompt is repainted away";
}

TEST_F(EditorFiles, NewLevelEmptiesTheGridAndRepaints) {
    fill_pattern();
    editreset();
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) ASSERT_EQ(block[row][col], EMPTY);
    // The last cell held type (19 * 7 + 31) % 25 = 14 before, so a repaint from the old grid would
    // give 114 here.
    EXPECT_EQ(pixel(319, 199), 100);
}

// The legend: the pictures in two columns beside their letters; 'a' loses its top three rows
// above the screen, 'm' stands on the last text row.
TEST_F(EditorFiles, LegendShowsEveryPictureBesideItsLetter) {
    // Row r of picture k is filled with 10 * k + r, so a pixel tells both its picture and its row.
    // The highest value is 249, for picture 24, which keeps the 250 of the untouched screen
    // distinct.
    for (int k = 0; k < BLOCKTYPES; k++)
        for (int r = 0; r < 10; r++) std::memset(blpics[k][r], 10 * k + r % 10, 10);
    std::memset(machine().video.memory(), 250, 64000);

    edithelp();

    for (int k = 0; k < BLOCKTYPES; k++) {
        SCOPED_TRACE(k);
        // Picture 0 starts at row -3 and picture 12 at row 189 in the first column; picture 13
        // starts the second column at row 5 and picture 24 ends it at 181.
        const int px = k <= 12 ? 17 : 49, py = k <= 12 ? 16 * k - 3 : 16 * k - 203;
        for (int r = 0; r < 10; r++) {
            if (py + r < 0) continue;
            for (int c = 0; c < 10; c++) ASSERT_EQ(pixel(px + c, py + r), 10 * k + r);
        }
        // The letter's text cell: column 1 or 5, row 2k + 1 or 2k - 24.
        const int cx = k <= 12 ? 0 : 32, cy = k <= 12 ? 16 * k : 16 * k - 200;
        bool glyph = false, background = false;
        for (int y = cy; y < cy + 8; y++)
            for (int x = cx; x < cx + 8; x++) {
                glyph = glyph || pixel(x, y) == 14;
                background = background || pixel(x, y) == 2;
            }
        // Both colours are needed: background alone would be a blank cell without its letter.
        EXPECT_TRUE(glyph && background);
    }
    // 'm' and its four blanks: row 25, columns 1 to 8.
    EXPECT_EQ(machine().console.cursor_row(), 25);
    // Pixels 32 to 63 are text columns 5 to 8, and row 196 lies inside text row 25, so the blanks
    // must have covered it with background.
    for (int x = 32; x < 64; x++) EXPECT_EQ(pixel(x, 196), 2) << x;
}

}  // namespace
