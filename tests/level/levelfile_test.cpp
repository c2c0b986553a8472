// Level files: the layouts, the start marker, the end of the data and letters outside 'a' ... 'y'.
#include <cstring>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/pc/files.h"
#include "player/sbdr.h"
#include "support/game.h"

namespace {

using vtest::write_file;

// 640 letters using every type, no row like its neighbour, one start marker at row 7, column 12.
std::string level_letters() {
    std::string s;
    // 7 and 25 share no factor, so 25 letters in a row run through 25 different values.
    for (int i = 0; i < 640; i++) {
        char c = static_cast<char>('a' + (i * 7 + i / 32) % 25);
        // An e from the formula would be a further start marker, so it becomes b and the one set
        // below is the only one.
        s += c == 'e' ? 'b' : c;
    }
    s[7 * 32 + 12] = 'e';
    return s;
}

// substr stops at the end of the text, so a last line may be shorter; 640 letters at 128 a line
// give exactly five.
std::string lines_of(const std::string& letters, size_t per_line, const std::string& eol) {
    std::string s;
    for (size_t i = 0; i < letters.size(); i += per_line) s += letters.substr(i, per_line) + eol;
    return s;
}

class LevelFileTest : public vtest::GameTest {
protected:
    // Goes through a real file so that getlevel does the opening and reading itself; each call
    // replaces the file before it.
    void load(const std::string& bytes) {
        write_file("level.lvx", bytes);
        getlevel("level.lvx");
    }
    // The grid as letters, row after row.
    std::string grid() {
        // The reverse of levelcell for the types 0 to 24, which lets a loaded grid be compared
        // with the letters it came from.
        std::string s;
        for (auto& row : block)
            for (uint8_t cell : row) s += static_cast<char>('a' + cell);
        return s;
    }
};

TEST_F(LevelFileTest, EveryLayoutLoadsAlike) {
    const std::string letters = level_letters();
    std::string spaced;
    for (char c : letters) spaced += std::string(1, c) + " ";
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"the editor's five lines of 128", lines_of(letters, 128, "\r\n")},
        {"twenty lines of 32", lines_of(letters, 32, "\n")},
        {"one line", letters},
        {"letters spaced apart", spaced},
        {"tabs and blank lines", lines_of(letters, 16, "\t\r\n\r\n  ")},
    };
    // Five lines of 128 letters and two line-end bytes: 5 * 130 = 650.
    ASSERT_EQ(cases[0].file.size(), 650u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a layout that failed to load would pass on the grid and position left by
        // the one before.
        reset_level_globals();
        load(c.file);
        EXPECT_EQ(grid(), letters);
        // The marker is at row 7, column 12: x is 12 * 10, and y is 7 * 10 - 1, one pixel above
        // the cell's top.
        EXPECT_EQ(sb.x, 120.0f);
        EXPECT_EQ(sb.y, 69.0f);
    }
}

// The player goes to x = column * 10 and y = row * 10 - 1, so a marker in row 0 gives -1, just off
// the screen. With several markers each later one overrides the earlier: row 19 wins although row
// 3 is listed last.
TEST_F(LevelFileTest, StartMarkerPlacesThePlayer) {
    struct Case {
        std::vector<int> markers;  // cells row * 32 + col holding 'e'
        float x, y;
    } cases[] = {
        {{0 * 32 + 5}, 50.0f, -1.0f},
        {{19 * 32 + 31}, 310.0f, 189.0f},
        {{19 * 32 + 0, 3 * 32 + 30}, 0.0f, 189.0f},  // the later one in reading order wins
        {{}, 4.5f, 7.25f},                           // none: the player stays where it was
    };
    for (const Case& c : cases) {
        std::string letters(640, 'b');
        for (int cell : c.markers) letters[cell] = 'e';
        // Neither value can come from a marker, as those give whole numbers, so an untouched
        // position is easy to tell.
        sb.x = 4.5f;
        sb.y = 7.25f;
        load(letters);
        EXPECT_EQ(sb.x, c.x);
        EXPECT_EQ(sb.y, c.y);
        EXPECT_EQ(grid(), letters);  // the markers stay start-marker cells
    }
}

TEST_F(LevelFileTest, TextAfterTheLevelIsIgnored) {
    const std::string letters = level_letters();
    // The second level is all start markers: reading on into it would change the grid or move the
    // player, at the last to 310, 189.
    load(lines_of(letters, 128, "\r\n") + lines_of(std::string(640, 'e'), 128, "\r\n"));
    EXPECT_EQ(grid(), letters);
    EXPECT_EQ(sb.x, 120.0f);
    EXPECT_EQ(sb.y, 69.0f);
}

// A short file, a byte 26 and letters outside 'a' ... 'y' all give empty cells, whatever the
// grid held before.
TEST_F(LevelFileTest, CellsTheFileDoesNotGiveAreEmpty) {
    const std::string letters = level_letters();
    std::string cut = letters.substr(0, 300);
    std::string bad = letters;
    const std::string strangers = std::string("AYZz`{~0 9!@^_") + '\x80' + '\xff' + '\x01' + '\x7f';
    std::string bad_expected = letters;
    for (size_t i = 0; i < strangers.size(); i++) {
        // A space takes up no cell, so putting one in would shift every letter after it.
        if (strangers[i] == ' ') continue;
        // Steps of 33 go one row down and one column right. The last of the 18 strangers lands at
        // 17 * 33 = 561, inside the grid, and none hits the start marker at 236.
        bad[i * 33] = strangers[i];
        bad_expected[i * 33] = 'a';
    }
    struct Case {
        const char* name;
        std::string file, expected;
    } cases[] = {
        {"short file", cut, cut + std::string(340, 'a')},
        {"byte 26", cut + '\x1a' + letters, cut + std::string(340, 'a')},
        {"bad letters", bad, bad_expected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Walls everywhere beforehand, so an empty cell afterwards must have been written by the
        // load and not merely left alone.
        std::memset(block, WALL, sizeof block);
        load(c.file);
        EXPECT_EQ(grid(), c.expected);
    }
}

TEST_F(LevelFileTest, MissingFileChangesNothing) {
    std::memset(block, WALL, sizeof block);
    sb.x = 30.0f;
    sb.y = 40.0f;
    getlevel("nothere.lvd");
    EXPECT_EQ(grid(), std::string(640, 'b'));
    EXPECT_EQ(sb.x, 30.0f);
    EXPECT_EQ(sb.y, 40.0f);
}

// Only lower-case a to y name a type. Bytes from 0x80 up are negative where char is signed, so
// they test the lower bound there and the upper one elsewhere.
TEST(LevelCell, MapsLettersAndRejectsTheRest) {
    struct Case {
        char letter;
        uint8_t type;
    } cases[] = {
        {'a', EMPTY}, {'b', WALL}, {'e', START}, {'s', TELEPORT}, {'y', OPENC},
        {'z', EMPTY}, {'`', EMPTY}, {'A', EMPTY}, {'E', EMPTY},   {'5', EMPTY},
        {'\0', EMPTY}, {'\x1a', EMPTY}, {'\x80', EMPTY}, {'\xff', EMPTY},
    };
    for (const Case& c : cases) EXPECT_EQ(levelcell(c.letter), c.type) << int(c.letter);
}

// What is kept as a level: the loaders' reading of the bytes, held to 640 letters 'a' ... 'y';
// the editor's form of it is what the editor would save.
TEST(WholeLevel, TakesWhatTheLoadersReadAndNothingLess) {
    const std::string letters = level_letters();
    // The expected text is the same for each accepted input: lines of 128 ended by a bare newline,
    // whatever separated the letters and whatever followed the 640th.
    const std::string form = lines_of(letters, 128, "\n");
    struct Case {
        const char* name;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"the editor's form", lines_of(letters, 128, "\r\n"), true},
        {"vertical tabs and form feeds between letters", lines_of(letters, 32, "\v\f"), true},
        {"text after the 640th letter", letters + "\r\nmade by hand, 2 ways\r\n", true},
        {"a second level after the first", letters + letters, true},
        {"639 letters", letters.substr(1), false},
        {"a byte 26 before the end", letters.substr(0, 600) + "\x1a" + letters.substr(600), false},
        {"a letter past 'y'", "z" + letters.substr(1), false},
        {"an upper-case letter", "A" + letters.substr(1), false},
        {"nothing", "", false},
    };
    // wholelevel is stricter than getlevel: a z or a short file, which getlevel turns into empty
    // cells, is refused here. In the byte 26 case all 640 letters are present, but reading ends
    // after 600.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t grid[ROWS][COLS] = {};
        platform::TextReader in(platform::TextReader::Bytes{c.bytes});
        ASSERT_EQ(wholelevel(in, grid), c.whole);
        // The grid is compared only for an accepted level; nothing is laid down here about what a
        // refused one leaves in it.
        if (c.whole) {
            EXPECT_EQ(leveltext(grid), form);
        }
    }
}

}  // namespace
