// Drawing and erasing sprite frames, loading the sprite file, and the shipped artwork.
#include <algorithm>
#include <cstring>
#include <string>

#include "support/game.h"
#include "video/graph.h"

using PlayerTest = vtest::GameTest;
using vtest::place;

namespace {

// Checks sprite drawing by writing frames into the shared player, drawing them and reading video
// memory back, then checks how the sprite file fills those frames. Pixel value 0 means
// transparent, both in a frame and in the file, so counting nonzero bytes after a draw on cleared
// memory gives the number of pixels drawn. The count takes in all 65536 bytes, beyond the 64000 on
// the screen, so stray writes show as well. The loading tests write voltrim.dat first and then
// call getimages, except the one for a missing file.
int nonzero_bytes(platform::Machine& m) {
    const uint8_t* mem = m.video.memory();
    return static_cast<int>(std::count_if(mem, mem + 65536, [](uint8_t b) { return b != 0; }));
}

void fillframe(uint8_t pic, uint8_t color) {
    for (auto& row : sb.chars[pic]) {
        std::fill(std::begin(row), std::end(row), color);
    }
}

TEST_F(PlayerTest, LeftFacingFramesAreMirrored) {
    sb.chars[0][3][0] = 5;
    sb.drawr(0, 100, 50);
    EXPECT_EQ(pixel(100, 53), 5);
    EXPECT_EQ(nonzero_bytes(machine()), 1);

    // Without this erase the first dot would still be there, and the count after drawl would be 2.
    sb.delr(0, 100, 50);
    sb.drawl(0, 100, 50);
    EXPECT_EQ(pixel(109, 53), 5);
    EXPECT_EQ(nonzero_bytes(machine()), 1);
}

// A sprite over a block picture: erasing clears the sprite's own pixels only.
TEST_F(PlayerTest, EraseRestoresOnlyTheSpritesPixels) {
    for (int j = 0; j < 10; j++) {
        for (int i = 0; i < 10; i++) {
            // The pattern is not symmetric in every row, so a mirroring mistake shows: row 1 sets
            // columns 1, 4 and 7, which land on 8, 5 and 2 when facing left.
            sb.chars[2][j][i] = (i + 2 * j) % 3 == 0 ? 4 : 0;
        }
    }
    for (bool facing_right : {true, false}) {
        SCOPED_TRACE(facing_right);
        for (int y = 50; y < 60; y++) {
            for (int x = 100; x < 110; x++) {
                // On a background of 40, erased pixels read 0 and untouched ones still 40. Erasing
                // writes 0 and does not bring back the picture underneath.
                pset(x, y, 40);
            }
        }
        if (facing_right) {
            sb.drawr(2, 100, 50);
            sb.delr(2, 100, 50);
        } else {
            sb.drawl(2, 100, 50);
            sb.dell(2, 100, 50);
        }
        for (int j = 0; j < 10; j++) {
            for (int i = 0; i < 10; i++) {
                int col = facing_right ? 100 + i : 109 - i;
                EXPECT_EQ(pixel(col, 50 + j), sb.chars[2][j][i] ? 0 : 40) << i << "," << j;
            }
        }
    }
}

TEST_F(PlayerTest, CellEraserBlanksOneCell) {
    // With no transparent pixel in the frame, erasing it clears all 100 pixels of the cell.
    fillframe(6, 9);
    std::memset(machine().video.memory(), 33, 64000);
    sb.delr(6, 30, 40);
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 320; x++) {
            bool in_cell = x >= 30 && x < 40 && y >= 40 && y < 50;
            // ASSERT stops at the first wrong pixel instead of reporting up to 64000 of them.
            ASSERT_EQ(pixel(x, y), in_cell ? 0 : 33) << x << "," << y;
        }
    }
}

// Only the part of the box on the screen is drawn; nothing wraps into another row or column or
// past the visible frame.
TEST_F(PlayerTest, SpritesAreClippedAtTheScreenEdges) {
    // visible is the columns left on the screen times the rows left: at (-3, -3) 7 x 7 = 49, at
    // (311, 50) 9 x 10 = 90, at (100, 197) 10 x 3 = 30.
    struct Case {
        int16_t x, y;
        int visible;
    } cases[] = {
        {-3, -3, 49}, {315, 195, 25}, {-3, 100, 70}, {100, -3, 70},
        {100, 197, 30}, {-15, 50, 0}, {311, 50, 90}, {100, 205, 0},
    };
    fillframe(1, 9);
    for (const Case& c : cases) {
        for (bool facing_right : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (facing_right ? " r" : " l"));
            std::memset(machine().video.memory(), 0, 65536);
            if (facing_right) {
                sb.drawr(1, c.x, c.y);
            } else {
                sb.drawl(1, c.x, c.y);
            }
            EXPECT_EQ(nonzero_bytes(machine()), c.visible);
        }
    }
}

TEST_F(PlayerTest, ResetKeepsFramesAndCharge) {
    sb.chars[4][1][2] = 7;
    place(12.5f, 30.0f, 1.0f, -2.0f);
    sb.js = 0.25f;
    sb.onair = 1;
    sb.h = 5;
    sb.reset();
    EXPECT_EQ(sb.x, 0.0f);
    EXPECT_EQ(sb.y, 0.0f);
    EXPECT_EQ(sb.dx, 0.0f);
    EXPECT_EQ(sb.dy, 0.0f);
    EXPECT_EQ(sb.onair, 0);
    // reset leaves the height at 0, neither the standing 10 nor the crouching 5.
    EXPECT_EQ(sb.h, 0);
    EXPECT_EQ(sb.js, 0.25f);
    EXPECT_EQ(sb.chars[4][1][2], 7);
}

// 1,100 digits: pixel k of the file is frame k / 100, row k / 10 % 10, column k % 10.
std::string digits() {
    std::string s;
    for (int k = 0; k < 1100; k++) {
        // The digit steps by 7 from pixel to pixel and shifts by one per frame: pixel 0 is 0,
        // pixel 1 is 7, pixel 100 is 1. A frame loaded into the wrong slot is therefore noticed.
        s += static_cast<char>('0' + (k * 7 + k / 100) % 10);
    }
    return s;
}

TEST_F(PlayerTest, SpriteFileLayoutIsFree) {
    std::string d = digits();
    std::string lines;
    for (int k = 0; k < 1100; k += 10) {
        // Ten digits to a line, with an empty line after the tenth row of each frame.
        lines += d.substr(k, 10) + (k % 100 == 90 ? "\r\n\r\n" : "\r\n");
    }
    std::string spaced;
    for (char c : d) {
        spaced += c;
        spaced += " \t";
    }
    for (const std::string& file : {d, lines, spaced}) {
        reset_player_globals();
        vtest::write_file("voltrim.dat", file);
        sb.getimages();
        for (int k = 0; k < 1100; k++) {
            ASSERT_EQ(sb.chars[k / 100][k / 10 % 10][k % 10], d[k] - '0') << k;
        }
    }
}

TEST_F(PlayerTest, OddSpriteFilesGiveTransparentPixels) {
    // Filling the first and last frames with 3 proves that the zeros below come from loading.
    fillframe(0, 3);
    fillframe(10, 3);
    vtest::write_file("voltrim.dat", "12x4a6");
    sb.getimages();
    // Unlike blanks, which are skipped, a letter takes up a pixel and gives 0. Everything after
    // the end of the file becomes 0 too, up to the last pixel of frame 10.
    const uint8_t first[] = {1, 2, 0, 4, 0, 6, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), sb.chars[0][0]));
    EXPECT_EQ(sb.chars[10][9][9], 0);
}

TEST_F(PlayerTest, MissingSpriteFileLeavesTheFrames) {
    fillframe(3, 8);
    sb.getimages();
    EXPECT_EQ(sb.chars[3][5][5], 8);
}

// The shipped artwork: all digits, frame 6 covers the whole cell, the crouching frame is low.
TEST_F(PlayerTest, ShippedSpritesFitTheGame) {
    std::string file = vtest::read_file(vtest::data_dir() / "voltrim.dat");
    int count = 0;
    for (char c : file) {
        if (c >= '0' && c <= '9') {
            count++;
        } else {
            ASSERT_TRUE(c == ' ' || c == '\n' || c == '\r') << static_cast<int>(c);
        }
    }
    EXPECT_EQ(count, 1100);

    vtest::write_file("voltrim.dat", file);
    sb.getimages();
    for (int pic = 0; pic < 11; pic++) {
        SCOPED_TRACE(pic);
        int pixels = 0;
        for (auto& row : sb.chars[pic]) {
            pixels += static_cast<int>(std::count_if(std::begin(row), std::end(row),
                                                     [](uint8_t v) { return v != 0; }));
        }
        if (pic == 6) {
            // Frame 6 serves to blank a whole cell, so a single zero in it would leave a pixel of
            // the old block behind.
            EXPECT_EQ(pixels, 100);
        } else {
            EXPECT_GT(pixels, 15);
            EXPECT_LT(pixels, 100);
        }
    }
    // The crouching frame draws only in its lower five rows, matching the crouched height of 5.
    for (int row = 0; row < 5; row++) {
        for (int col = 0; col < 10; col++) {
            EXPECT_EQ(sb.chars[1][row][col], 0) << row << "," << col;
        }
    }
}

}  // namespace
