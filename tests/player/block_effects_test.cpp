// What the special blocks do: teleporters, keys and switches with their doors, traps, fire and
// the exit, and which game-end code a frame leaves.
#include <utility>
#include <vector>

#include "support/game.h"
#include "video/pal256.h"

using PlayerTest = vtest::GameTest;
using vtest::place;

namespace {

TEST_F(PlayerTest, TeleportGoesToTheNextTeleporterInReadingOrder) {
    using Cell = std::pair<int, int>;
    struct Case {
        const char* name;
        std::vector<Cell> teleporters;
        Cell from, to;
    } cases[] = {
        {"same row", {{5, 3}, {5, 10}}, {5, 3}, {5, 10}},
        {"wraps to the first", {{5, 3}, {5, 10}}, {5, 10}, {5, 3}},
        {"next row", {{5, 10}, {8, 2}}, {5, 10}, {8, 2}},
        {"earlier column of a later row", {{2, 20}, {3, 1}, {7, 0}}, {2, 20}, {3, 1}},
        {"the only one", {{6, 4}}, {6, 4}, {6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_level_globals();
        for (auto [row, col] : c.teleporters) {
            block[row][col] = TELEPORT;
        }
        place(1.5f, 2.5f, 0.7f, -0.3f);
        sb.teleport(c.from.first, c.from.second);
        EXPECT_EQ(sb.x, c.to.second * 10.0f);
        EXPECT_EQ(sb.y, c.to.first * 10.0f - 1.0f);
        EXPECT_EQ(sb.dx, 0.7f);
        EXPECT_EQ(sb.dy, -0.3f);
    }
}

TEST_F(PlayerTest, DownArrowInATeleporterTeleportsOnce) {
    block[5][10] = TELEPORT;
    block[8][2] = TELEPORT;
    place(94.0f, 50.0f);  // only the probe (y+1, x+7) lies in the teleporter
    ::down = 1;
    sb.move();
    EXPECT_EQ(sb.x, 20.0f);
    EXPECT_EQ(sb.y, 79.0f);
    EXPECT_EQ(::down, 0);

    sb.move();  // arrow still held, but not reported again
    EXPECT_EQ(sb.x, 20.0f);
    EXPECT_EQ(sb.y, 79.0f);
}

TEST_F(PlayerTest, TeleportToTheTopRowIsKeptOnTheScreen) {
    block[0][5] = TELEPORT;
    block[3][5] = TELEPORT;
    place(50.0f, 30.0f, 0.0f, 1.5f);
    ::down = 1;
    sb.move();
    EXPECT_EQ(sb.x, 50.0f);
    EXPECT_EQ(sb.y, 0.0f);
    EXPECT_EQ(sb.dy, 0.0f);
}

// One grid holds the doors of all three letters; taking one letter's key or switch changes only
// that letter's doors, removes the taken block and blanks its cell on the screen.
TEST_F(PlayerTest, KeysAndSwitchesActOnTheirOwnLetter) {
    for (int letter = 0; letter < 3; letter++) {
        for (bool is_key : {true, false}) {
            SCOPED_TRACE(testing::Message() << "letter " << letter << (is_key ? " key" : " switch"));
            reset_level_globals();
            std::fill(&machine().video.memory()[0], &machine().video.memory()[64000], 77);
            for (auto& row : sb.chars[6]) {
                std::fill(std::begin(row), std::end(row), 1);
            }
            for (int l = 0; l < 3; l++) {
                block[15][2 * l] = DOORA + 2 * l;
                block[15][2 * l + 1] = OPENA + 2 * l;
            }
            uint8_t taken = (is_key ? KEYA : SWITCHA) + 2 * letter;
            block[5][10] = taken;
            place(94.0f, 50.0f);  // only the probe (y+6, x+7) lies in cell (5, 10)
            sb.move();

            EXPECT_EQ(block[5][10], EMPTY);
            EXPECT_EQ(pixel(100, 50), 0);
            EXPECT_EQ(pixel(109, 59), 0);
            for (int l = 0; l < 3; l++) {
                uint8_t closed = DOORA + 2 * l, open = OPENA + 2 * l;
                bool mine = l == letter;
                EXPECT_EQ(block[15][2 * l], is_key && mine ? uint8_t{EMPTY} : closed);
                EXPECT_EQ(block[15][2 * l + 1], !is_key && mine ? closed : open);
                EXPECT_EQ(pixel(20 * l + 5, 155), is_key && mine ? 0 : 77);
            }
        }
    }
}

// Switches are taken before keys: switch C closes open door C, and key C in the same frame then
// removes it along with the doors that were closed before.
TEST_F(PlayerTest, OneFrameTakesASwitchAndThenAKey) {
    block[5][9] = SWITCHC;  // under x+2
    block[5][10] = KEYC;    // under x+7
    block[0][0] = DOORC;
    block[0][1] = OPENC;
    block[0][2] = OPENB;
    place(94.0f, 50.0f);
    sb.move();
    EXPECT_EQ(block[5][9], EMPTY);
    EXPECT_EQ(block[5][10], EMPTY);
    EXPECT_EQ(block[0][0], EMPTY);
    EXPECT_EQ(block[0][1], EMPTY);
    EXPECT_EQ(block[0][2], OPENB);
}

TEST_F(PlayerTest, FreshTrapKillsInTheThirdFrame) {
    vtest::fill_row(10, WALL);
    block[9][10] = TRAP1;
    place(100.0f, 90.0f);
    uint8_t stages[] = {TRAP2, TRAP3, TRAP3};
    uint8_t exts[] = {0, 0, 3};
    for (int frame = 0; frame < 3; frame++) {
        SCOPED_TRACE(frame);
        physics_frame();
        EXPECT_EQ(block[9][10], stages[frame]);
        EXPECT_EQ(ext, exts[frame]);
    }
}

TEST_F(PlayerTest, StageOneTrapAdvancesFirst) {
    block[9][9] = TRAP2;   // under x+4
    block[9][10] = TRAP1;  // under x+5
    place(95.5f, 90.0f);
    sb.move();
    EXPECT_EQ(block[9][9], TRAP2);
    EXPECT_EQ(block[9][10], TRAP2);
    EXPECT_EQ(ext, 0);
}

void expect_glow(platform::Machine& m, bool burning) {
    uint8_t normal[3] = {40, 30, 20}, fire[3] = {45, 30, 15};
    for (int i = 0; i < 3; i++) {
        platform::Rgb6 c = m.video.dac(7 + i);
        EXPECT_EQ(c.r, burning ? 60 : normal[i]);
        EXPECT_EQ(c.g, burning ? fire[i] : normal[i]);
        EXPECT_EQ(c.b, burning ? 0 : normal[i]);
    }
}

TEST_F(PlayerTest, FireThrowsUpAndBurnsForAHundredFrames) {
    gamepal();
    vtest::fill_row(10, WALL);
    block[9][10] = FIRE;
    place(100.0f, 90.0f);
    ::down = 1;
    physics_frame();  // frame N
    EXPECT_EQ(sb.y, 88.0f);
    EXPECT_EQ(sb.dy, (float)(2.0f - 0.2));
    EXPECT_EQ(::down, 0);  // consumed by the take-off before the burning started
    EXPECT_EQ(sb.js, 0.0f);
    EXPECT_EQ(burncount, 100);
    expect_glow(machine(), true);

    block[9][10] = EMPTY;
    for (int frame = 1; frame <= 100; frame++) {
        physics_frame();
        if (frame == 98 || frame == 99) {
            SCOPED_TRACE(frame);
            expect_glow(machine(), frame == 98);
            EXPECT_EQ(burncount, 1 + 99 - frame);
        }
    }
    EXPECT_EQ(burncount, 0);
}

TEST_F(PlayerTest, FireCaughtInTheAirGivesNoTakeOff) {
    block[9][10] = FIRE;
    place(100.0f, 90.0f, 0.0f, -1.0f);
    sb.onair = 1;
    sb.move();
    EXPECT_EQ(burncount, 100);
    EXPECT_EQ(sb.dy, -1.0f);
    EXPECT_EQ(sb.js, (float)(0.0f + 0.1));
}

TEST_F(PlayerTest, ExitIsReachedWithTheBottomRow) {
    struct Case {
        const char* name;
        float x, y;
        uint8_t ext_after;
    } cases[] = {
        {"bottom-left pixel", 105.0f, 50.5f, 1},
        {"bottom-right pixel", 91.0f, 50.5f, 1},
        {"bottom row still above", 105.0f, 40.5f, 0},
        {"upper part only", 105.0f, 55.0f, 0},
        {"beside it", 111.0f, 50.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_level_globals();
        block[5][10] = EXIT;
        place(c.x, c.y);
        ext = 0;
        sb.check_exit();
        EXPECT_EQ(ext, c.ext_after);
    }
}

// Trap, fall and exit in one frame: the trap step writes 3, the screen limits 2, the exit test 1.
TEST_F(PlayerTest, LastGameEndCodeOfAFrameWins) {
    struct Case {
        const char* name;
        bool exit;
        uint8_t ext_after;
    } cases[] = {
        {"killed and fallen out", false, 2},
        {"killed, fallen out and at the exit", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_level_globals();
        ext = 0;
        block[19][9] = TRAP3;  // under x+4 and x
        if (c.exit) {
            block[19][10] = EXIT;  // under x+9
        }
        place(95.5f, 190.5f);
        physics_frame();
        EXPECT_EQ(ext, c.ext_after);
    }
}

}  // namespace
