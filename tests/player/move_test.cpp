// One call of move on a small grid: screen limits, head bumps, walls, slopes and crawl blocks.
#include "support/game.h"

using PlayerTest = vtest::GameTest;
using vtest::place;

namespace {

// Calls move once per table row and compares position, speed and side effects with exact floats.
// Each row places the player by hand, and the tests that need blocks first reset the grid and set
// only the cells the row names, so nothing carries over from the row before. The expected values
// show the order inside move: blocks and limits may change dx and dy first, and the position then
// follows the changed speed. The exception is y on a slope, which follows the speed held before
// the slope's push.
TEST_F(PlayerTest, ScreenLimits) {
    // The player is 10 pixels wide on a 320-pixel screen, so x = 310 is the last position inside
    // and is left alone. Beyond a side edge or the top, the position is clamped and that speed
    // component cleared. The bottom does not clamp: from 190.5 with dy -2 the player moves on to
    // 192.5, and ext becomes 2.
    struct Case {
        const char* name;
        float x, y, dx, dy;
        float x_after, y_after, dx_after, dy_after;
        uint8_t lastmove_after, ext_after;
    } cases[] = {
        {"right edge exactly", 310.0f, 50.0f, 0.0f, 0.0f, 310.0f, 50.0f, 0.0f, 0.0f, 1, 0},
        {"past the right edge", 310.4f, 50.0f, 0.5f, 0.0f, 310.0f, 50.0f, 0.0f, 0.0f, 0, 0},
        {"past the left edge", -0.3f, 50.0f, -0.5f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f, 0, 0},
        {"above the top", 50.0f, -1.0f, 0.0f, 1.0f, 50.0f, 0.0f, 0.0f, 0.0f, 1, 0},
        {"bottom edge exactly", 50.0f, 190.0f, 0.0f, 0.0f, 50.0f, 190.0f, 0.0f, 0.0f, 1, 0},
        {"fallen out, still moving", 50.0f, 190.5f, 1.0f, -2.0f, 51.0f, 192.5f, 1.0f, -2.0f, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.x, c.y, c.dx, c.dy);
        // Starting from 1 shows that either side edge sets lastmove to 0, while the top and bottom
        // leave it alone.
        lastmove = 1;
        ext = 0;
        sb.move();
        EXPECT_EQ(sb.x, c.x_after);
        EXPECT_EQ(sb.y, c.y_after);
        EXPECT_EQ(sb.dx, c.dx_after);
        EXPECT_EQ(sb.dy, c.dy_after);
        EXPECT_EQ(lastmove, c.lastmove_after);
        EXPECT_EQ(ext, c.ext_after);
    }
}

TEST_F(PlayerTest, HeadBump) {
    // From 10.2 a step of 0.6 would end at 9.6, inside the wall's row 0, so the player is put at
    // 12.0 with dy cleared. From 11.0 the same step ends at 10.4, still in row 1, and is allowed.
    // With dy at 0 the wall is ignored even at 10.2.
    struct Case {
        float y, dy, y_after, dy_after;
    } cases[] = {
        {10.2f, 0.6f, 12.0f, 0.0f},          // head row 0 reached: pushed back out
        {10.2f, 0.0f, 10.2f, 0.0f},          // top of the jump: no bump
        {11.0f, 0.6f, 11.0f - 0.6f, 0.6f},   // the wall is still two pixels up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        reset_level_globals();
        block[0][5] = WALL;
        place(50.0f, c.y, 0.0f, c.dy);
        sb.move();
        EXPECT_EQ(sb.y, c.y_after);
        EXPECT_EQ(sb.dy, c.dy_after);
    }
}

// The player's head row is row 5, its box spans columns 10 and 11 (or 9 and 10).
TEST_F(PlayerTest, WallsAreFeltOnlyAtTheHeadRow) {
    // A wall acts only when dx points toward it. It then moves the player one pixel away, 101.5 to
    // 100.5 on the right and 99.5 to 100.5 on the left, and clears both dx and dy, so the fall
    // pauses as well. Open doors and teleporters do not count as walls here.
    struct Case {
        const char* name;
        int row, col;
        uint8_t type;
        float x, y, dx;
        float x_after, dx_after, dy_after;
    } cases[] = {
        {"right wall", 5, 11, WALL, 101.5f, 50.0f, 0.5f, 100.5f, 0.0f, 0.0f},
        {"right closed door", 5, 11, DOORB, 101.5f, 50.0f, 0.5f, 100.5f, 0.0f, 0.0f},
        {"left wall", 5, 9, WALL, 99.5f, 50.0f, -0.5f, 100.5f, 0.0f, 0.0f},
        {"wall ahead, standing still", 5, 11, WALL, 101.5f, 50.0f, 0.0f, 101.5f, 0.0f, -1.0f},
        {"wall ahead, moving away", 5, 11, WALL, 101.5f, 50.0f, -0.5f, 101.0f, -0.5f, -1.0f},
        {"wall at the feet only", 6, 11, WALL, 101.5f, 55.0f, 0.5f, 102.0f, 0.5f, -1.0f},
        {"teleporter from the side", 5, 11, TELEPORT, 101.5f, 50.0f, 0.5f, 102.0f, 0.5f, -1.0f},
        {"open door", 5, 11, OPENA, 101.5f, 50.0f, 0.5f, 102.0f, 0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_level_globals();
        block[c.row][c.col] = c.type;
        place(c.x, c.y, c.dx, -1.0f);
        sb.move();
        EXPECT_EQ(sb.x, c.x_after);
        EXPECT_EQ(sb.dx, c.dx_after);
        EXPECT_EQ(sb.dy, c.dy_after);
    }
}

// Probes (y+7, x+1) and (y+7, x+8) of a player at (105, 50) lie in cells (5, 10) and (5, 11).
TEST_F(PlayerTest, Slopes) {
    // The slope changes dx by 0.1 downhill, and x moves by the new value. y moves by the old dx
    // instead: with dx = 1, down-right goes from 50 to 51, and down-left, climbed from the left,
    // goes to 49. From rest y therefore stays at 50.
    struct Case {
        const char* name;
        uint8_t left_cell, right_cell;
        float dx;
        float x_after, y_after, dx_after;
        uint8_t lastmove_after;
    } cases[] = {
        {"down-right from rest", SLOPEDR, EMPTY, 0.0f, 105.0f + (float)(0.0f + 0.1), 50.0f,
         (float)(0.0f + 0.1), 0},
        {"down-right under the front probe", EMPTY, SLOPEDR, 1.0f, 105.0f + (float)(1.0f + 0.1), 51.0f,
         (float)(1.0f + 0.1), 0},
        {"down-right beats down-left", SLOPEDR, SLOPEDL, 1.0f, 105.0f + (float)(1.0f + 0.1),
         51.0f, (float)(1.0f + 0.1), 0},
        {"down-left from rest", EMPTY, SLOPEDL, 0.0f, 105.0f + (float)(0.0f - 0.1), 50.0f,
         (float)(0.0f - 0.1), 1},
        {"down-left, moving uphill", SLOPEDL, EMPTY, 1.0f, 105.0f + (float)(1.0f - 0.1), 49.0f,
         (float)(1.0f - 0.1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_level_globals();
        block[5][10] = c.left_cell;
        block[5][11] = c.right_cell;
        // The dy of 3 would lift the player to 47; the expected heights show that a slope
        // overrides it.
        place(105.0f, 50.0f, c.dx, 3.0f);
        // 5 is neither direction, so both 0 and 1 afterwards must have been written by move.
        lastmove = 5;
        sb.move();
        EXPECT_EQ(sb.x, c.x_after);
        EXPECT_EQ(sb.y, c.y_after);
        EXPECT_EQ(sb.dx, c.dx_after);
        EXPECT_EQ(lastmove, c.lastmove_after);
    }
}

// Probe (y, x+7) of a player at (103.5, 50) lies in cell (5, 11), probe (y, x+2) in (5, 10).
TEST_F(PlayerTest, CrawlBlockStopsAStandingPlayer) {
    // The sign of dx decides which probe counts, so a crawl block behind the player does not hold
    // him. A stop leaves x unchanged and also clears the up arrow; in the other cases the arrow
    // survives the call. Holding down is enough to pass.
    struct Case {
        const char* name;
        int col;
        uint8_t type, down;
        float dx, x_after;
        uint8_t up_after;
    } cases[] = {
        {"walking right into it", 11, CRAWL, 0, 0.5f, 103.5f, 0},
        {"walking left into it", 10, CRAWL, 0, -0.5f, 103.5f, 0},
        {"crouched", 11, CRAWL, 1, 0.5f, 104.0f, 1},
        {"walking away from it", 10, CRAWL, 0, 0.5f, 104.0f, 1},
        {"teleporter", 11, TELEPORT, 0, 0.5f, 104.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_level_globals();
        block[5][c.col] = c.type;
        place(103.5f, 50.0f, c.dx);
        ::down = c.down;
        ::up = 1;
        sb.move();
        EXPECT_EQ(sb.x, c.x_after);
        EXPECT_EQ(::up, c.up_after);
    }
}

}  // namespace
