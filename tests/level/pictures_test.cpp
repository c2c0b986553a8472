// Loading "blocks.dat", and the rules the shipped pictures keep.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "level/level.h"
#include "support/game.h"
#include "video/graph.h"

namespace {

using vtest::write_file;

// 2,500 picture characters, no two neighbours alike, none of them whitespace or byte 26.
std::string picture_chars() {
    std::string s;
    for (int i = 0; i < 2500; i++) s += static_cast<char>(33 + (i * 7) % 94);
    return s;
}

// The characters laid out `per_line` to a line, lines ended by `eol`.
std::string laid_out(const std::string& chars, size_t per_line, const std::string& eol) {
    std::string s;
    for (size_t i = 0; i < chars.size(); i += per_line) s += chars.substr(i, per_line) + eol;
    return s;
}

class PicturesTest : public vtest::GameTest {
protected:
    void expect_pictures(const std::string& chars, uint8_t rest) {
        const uint8_t* all = &blpics[0][0][0];
        for (size_t i = 0; i < 2500; i++)
            ASSERT_EQ(all[i], i < chars.size() ? static_cast<uint8_t>(chars[i]) : rest) << i;
    }
};

struct Layout {
    const char* name;
    std::string file;
};

TEST_F(PicturesTest, EveryLayoutLoadsAlike) {
    const std::string chars = picture_chars();
    const Layout layouts[] = {
        {"ten a line, blank line between pictures", [&] {
             std::string s;
             for (int pic = 0; pic < 25; pic++) s += laid_out(chars.substr(pic * 100, 100), 10, "\r\n") + "\r\n";
             return s;
         }()},
        {"one picture a line", laid_out(chars, 100, "\n")},
        {"one character a line", laid_out(chars, 1, "\r\n")},
        {"one line", chars},
        {"tabs, spaces, form and vertical feeds", laid_out(chars, 3, " \t\v\f ")},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        reset_level_globals();
        write_file("blocks.dat", layout.file);
        getblocks();
        expect_pictures(chars, 0);
    }
}

TEST_F(PicturesTest, ShortFileLeavesTheRestAsItWas) {
    const std::string chars = picture_chars().substr(0, 150);
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"file ends", chars},
        {"byte 26 ends the data", chars + "\x1a" + picture_chars()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(blpics, 7, sizeof blpics);
        write_file("blocks.dat", c.file);
        getblocks();
        expect_pictures(chars, 7);
    }
}

TEST_F(PicturesTest, MissingFileLeavesPicturesZeroAndDrawingStillWorks) {
    getblocks();
    expect_pictures("", 0);

    initgraph();
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) block[row][col] = static_cast<uint8_t>((row + col) % 25);
    std::memset(machine().video.memory(), 9, 64000);
    showlevel(0);
    // Every non-empty cell is a square of colour 0, the empty ones keep the screen.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(machine().video.memory()[y * 320 + x], block[y / 10][x / 10] ? 0 : 9);
    showlevel(1);
    for (int offset = 0; offset < 64000; offset++) ASSERT_EQ(machine().video.memory()[offset], 0);
}

// The shipped artwork, loaded as the game loads it.
class ShippedPictures : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        write_file("blocks.dat", vtest::read_file(vtest::data_dir() / "blocks.dat"));
        getblocks();
    }
    std::set<uint8_t> colours(uint8_t pic) {
        std::set<uint8_t> s;
        for (auto& row : blpics[pic])
            for (uint8_t c : row) s.insert(c);
        return s;
    }
    bool opaque(uint8_t pic, int row, int col) { return blpics[pic][row][col] != 97; }
};

TEST_F(ShippedPictures, FileHoldsExactlyAllPictures) {
    const std::string file = vtest::read_file(vtest::data_dir() / "blocks.dat");
    size_t count = 0;
    for (unsigned char c : file)
        if (!(c == ' ' || (c >= 9 && c <= 13))) count++;
    EXPECT_EQ(count, 2500u);
    EXPECT_EQ(file.find('\x1a'), std::string::npos);
}

TEST_F(ShippedPictures, ColourPlanIsKept) {
    // Black in a game, so only the editor shows where the player starts.
    for (uint8_t c : colours(START)) EXPECT_TRUE(std::string("arwxy").find(char(c)) != std::string::npos) << c;
    EXPECT_EQ(colours(FIRE), (std::set<uint8_t>{'a', 'm', 'n', 'o', 'p', 'q'}));
    for (char c : std::string("stuv")) EXPECT_TRUE(colours(TELEPORT).count(c)) << c;
    struct Reserved {
        const char* entries;
        uint8_t owner1, owner2;
    };
    const Reserved reserved[] = {
        // Entries black in a game would hide a visible part of any other picture.
        {"rwxy", START, EMPTY},
        // The cycles recolour their entries every frame: any other block drawn in them would flicker.
        {"mnopq", FIRE, FIRE},
        {"stuv", TELEPORT, TELEPORT},
    };
    for (const Reserved& r : reserved)
        for (uint8_t pic = 0; pic < BLOCKTYPES; pic++) {
            if (pic == r.owner1 || pic == r.owner2) continue;
            for (const char* c = r.entries; *c; c++) EXPECT_FALSE(colours(pic).count(*c)) << int(pic) << *c;
        }
}

// Key, closed door, switch and open door of one letter share a colour no other letter's use, and
// the brightest of those colours stands out against the black background of a game.
TEST_F(ShippedPictures, EachDoorLetterHasItsOwnBrightColour) {
    initgraph();
    gamepal();
    // Relative luminance of an entry, 0 (black) to 63.
    auto luminance = [this](uint8_t entry) {
        const platform::Rgb6 c = machine().video.dac(entry);
        return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    };
    const uint8_t sets[3][4] = {{KEYA, DOORA, SWITCHA, OPENA},
                                {KEYB, DOORB, SWITCHB, OPENB},
                                {KEYC, DOORC, SWITCHC, OPENC}};
    std::set<uint8_t> mark[3];
    for (int k = 0; k < 3; k++) {
        mark[k] = colours(sets[k][0]);
        for (uint8_t pic : sets[k]) {
            std::set<uint8_t> both;
            for (uint8_t c : colours(pic))
                if (mark[k].count(c)) both.insert(c);
            mark[k] = both;
        }
    }
    for (int k = 0; k < 3; k++) {
        double brightest = 0;
        for (uint8_t c : mark[k])
            if (c != 'a' && !mark[(k + 1) % 3].count(c) && !mark[(k + 2) % 3].count(c))
                brightest = std::max(brightest, luminance(c));
        // 0 when the letter has no colour of its own; the blue of letter B is about 27.
        EXPECT_GE(brightest, 25.0) << "letter " << char('A' + k);
    }
}

// A trap advancing a stage and an open door closing draw the new picture over the old one
// without erasing: the new picture must cover every pixel the old one showed.
TEST_F(ShippedPictures, PicturesDrawnOverAnotherCoverIt) {
    const uint8_t over[][2] = {{TRAP1, TRAP2}, {TRAP2, TRAP3},
                               {OPENA, DOORA}, {OPENB, DOORB}, {OPENC, DOORC}};
    for (auto& o : over)
        for (int row = 0; row < 10; row++)
            for (int col = 0; col < 10; col++) {
                if (!opaque(o[0], row, col)) continue;
                EXPECT_TRUE(opaque(o[1], row, col))
                    << int(o[0]) << " -> " << int(o[1]) << " at " << row << "," << col;
            }
}

// The slopes' solid halves: type 2 descends to the left, type 3 to the right.
TEST_F(ShippedPictures, SlopesShowTheirDirection) {
    for (int row = 0; row < 10; row++)
        for (int col = 0; col < 10; col++) {
            EXPECT_EQ(opaque(SLOPEDL, row, col), col >= 9 - row) << row << "," << col;
            EXPECT_EQ(opaque(SLOPEDR, row, col), col <= row) << row << "," << col;
        }
}

}  // namespace
