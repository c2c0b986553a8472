// The arrow-key controls, the ground test with gravity, and whole jumps run frame by frame.
#include <algorithm>

#include "support/game.h"

using PlayerTest = vtest::GameTest;
using vtest::place;

namespace {

// Drives the player's controls first through single calls, then through whole physics frames. The
// single-call tests set position, speed and flags by hand and check what one step changes in the
// shared player, the block grid and the key flags. The jump and crawl tests let physics_frame run
// the steps together, so they also depend on their order. Screen y grows downwards while a
// positive dy moves up, so a falling player has a negative dy. The helper here states which block
// types count as ceiling or ground.
bool inset(uint8_t t, std::initializer_list<uint8_t> set) {
    return std::find(set.begin(), set.end(), t) != set.end();
}

TEST_F(PlayerTest, ProbeTruncatesTowardZeroAndReadsEmptyOffTheGrid) {
    // a is added to y and picks the row, b is added to x and picks the column. Each sum is divided
    // by 10 and cut toward zero, so everything above -10 still lands in row or column 0.
    struct Case {
        float x, y;
        int a, b;
        int row, col;  // -1: off the grid
    } cases[] = {
        {100.0f, 50.0f, 0, 0, 5, 10},
        {100.0f, 50.0f, 9, 9, 5, 10},
        {100.0f, 50.0f, 10, 10, 6, 11},
        {100.0f, 0.5f, -1, 0, 0, 10},    // -0.05 lies in row 0
        {100.0f, 0.0f, -10, 0, -1, 0},   // -1.0 is row -1
        {-9.5f, 50.0f, 0, 0, 5, 0},
        {-10.0f, 50.0f, 0, 0, -1, 0},
        {310.0f, 190.0f, 9, 9, 19, 31},
        {310.0f, 190.0f, 10, 9, -1, 0},
        {310.0f, 190.0f, 9, 10, -1, 0},
    };
    for (int row = 0; row < ROWS; row++) {
        for (int col = 0; col < COLS; col++) {
            // No cell holds 0, so a 0 from probe can only mean off the grid. Neighbouring cells
            // differ too, so reading the wrong one shows.
            block[row][col] = 1 + (row * COLS + col) % 24;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "+" << c.b << ", " << c.y << "+" << c.a);
        place(c.x, c.y);
        EXPECT_EQ(probe(c.a, c.b), c.row < 0 ? 0 : block[c.row][c.col]);
    }
}

TEST_F(PlayerTest, PushSpeedStopsJustPastTwo) {
    for (int i = 0; i < 20; i++) {
        sb.right();
    }
    // Twenty float additions of 0.1 end slightly above 2. The limit is tested before the push and
    // the result is not clamped, which is why 1.95 may still grow to 2.05 below.
    EXPECT_EQ(sb.dx, 2.0000002f);
    sb.right();
    EXPECT_EQ(sb.dx, 2.0000002f);
    EXPECT_EQ(lastmove, 1);

    sb.dx = 1.95f;
    sb.right();
    EXPECT_EQ(sb.dx, (float)(1.95f + 0.1));

    sb.dx = -2.0f;
    lastmove = 1;
    sb.left();
    EXPECT_EQ(sb.dx, -2.0f);
    // The direction is recorded even when the speed is already at its limit and stays unchanged.
    EXPECT_EQ(lastmove, 0);
}

TEST_F(PlayerTest, CrouchChargesOnlyOnTheGround) {
    for (int i = 0; i < 8; i++) {
        sb.down();
    }
    EXPECT_EQ(sb.js, 0.5f);
    EXPECT_EQ(sb.h, 5);
    sb.down();
    // The charge has reached its cap of 0.5, so a ninth call adds nothing.
    EXPECT_EQ(sb.js, 0.5f);

    sb.js = 0.0f;
    sb.onair = 1;
    sb.down();
    EXPECT_EQ(sb.js, 0.0f);
    EXPECT_EQ(sb.h, 5);
}

// Every block type one pixel above the head: only the ceiling set forbids the take-off, and the
// down arrow is consumed either way.
TEST_F(PlayerTest, TakeOffBlockedByEveryCeilingType) {
    for (int t = 0; t < BLOCKTYPES; t++) {
        SCOPED_TRACE(t);
        reset_level_globals();
        // The head is at y = 50, so the pixel above it, 49, lies in row 4.
        block[4][10] = t;
        place(100.0f, 50.0f);
        sb.onair = 0;
        sb.js = 0.25f;
        sb.h = 5;
        ::down = 1;
        sb.up();
        bool ceiling = inset(t, {WALL, CRAWL, DOORA, DOORB, DOORC, TELEPORT});
        // A take-off gives 2 plus the stored charge, here 2 + 0.25. A blocked one also leaves the
        // player crouched at height 5.
        EXPECT_EQ(sb.dy, ceiling ? 0.0f : 2.25f);
        EXPECT_EQ(sb.h, ceiling ? 5 : 10);
        EXPECT_EQ(::down, 0);
    }
}

TEST_F(PlayerTest, TakeOffConditions) {
    // A refused take-off still consumes the down arrow; only burning keeps it. At y = 0 there is
    // no room to rise, but half a pixel is enough.
    struct Case {
        const char* name;
        float y;
        uint8_t onair, burncount, crawl_at_head;
        bool takes_off;
        uint8_t down_after;
    } cases[] = {
        {"standing", 50.0f, 0, 0, 0, true, 0},
        {"top of the screen", 0.0f, 0, 0, 0, false, 0},
        {"half a pixel below the top", 0.5f, 0, 0, 0, true, 0},
        {"inside a crawl block", 50.0f, 0, 0, 1, false, 0},
        {"airborne", 50.0f, 1, 0, 0, false, 0},
        {"burning keeps the arrow", 50.0f, 0, 5, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_level_globals();
        place(100.0f, c.y);
        if (c.crawl_at_head) {
            block[5][10] = CRAWL;
        }
        sb.onair = c.onair;
        burncount = c.burncount;
        ::down = 1;
        sb.up();
        EXPECT_EQ(sb.dy, c.takes_off ? 2.0f : 0.0f);
        EXPECT_EQ(::down, c.down_after);
    }
}

TEST_F(PlayerTest, FeetFindOnlyGroundTypes) {
    for (int t = 0; t < BLOCKTYPES; t++) {
        SCOPED_TRACE(t);
        reset_level_globals();
        // The feet probe is at y + 10 = 30, which is row 3. A teleporter stops a take-off from
        // below but does not carry the player, so it is missing from the ground set.
        block[3][10] = t;
        place(100.0f, 20.0f, 0.0f, -1.0f);
        sb.check_onair();
        bool ground = inset(t, {WALL, CRAWL, DOORA, DOORB, DOORC});
        EXPECT_EQ(sb.onair, ground ? 0 : 1);
        EXPECT_EQ(sb.dy, ground ? 0.0f : (float)(-1.0f - 0.2));
    }
}

TEST_F(PlayerTest, LandingSnapsOntoTheCellRow) {
    // From 24.3 the feet reach 34.3, inside row 3, and y goes back to 20. From 19.95 they reach
    // only 29.95, still row 2, so the fall goes on and gravity takes another 0.2 from dy.
    struct Case {
        float y;
        uint8_t onair;
        float y_after, dy_after;
    } cases[] = {
        {20.0f, 0, 20.0f, 0.0f},
        {24.3f, 0, 20.0f, 0.0f},
        {19.05f, 1, 19.05f, (float)(-1.0f - 0.2)},
        {19.95f, 1, 19.95f, (float)(-1.0f - 0.2)},
        {29.5f, 0, 30.0f, 0.0f},  // within a pixel of the next multiple of 10: onto it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        reset_level_globals();
        vtest::fill_row(3, WALL);
        place(100.0f, c.y, 0.0f, -1.0f);
        sb.check_onair();
        EXPECT_EQ(sb.onair, c.onair);
        EXPECT_EQ(sb.y, c.y_after);
        EXPECT_EQ(sb.dy, c.dy_after);
    }
}

// A jump on level ground as a player makes it: optionally eight frames holding the down arrow,
// then up pressed for one frame (with down still held for the charged jump), then no key.
TEST_F(PlayerTest, JumpHeightsAndDurations) {
    // The rise is the sum of the upward steps, each 0.2 smaller than the last: 2.0 + 1.8 + ... +
    // 0.2 = 11.0, and with a full charge 2.5 + 2.3 + ... + 0.1 = 16.9. Falling back mirrors this,
    // and one more frame finds the ground.
    struct Case {
        int charge_frames;
        float takeoff_dy;
        double rise;
        int frames_to_land;
    } cases[] = {
        {0, 2.0f, 11.0, 21},
        {8, 2.5f, 16.9, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge_frames);
        reset_player_globals();
        reset_level_globals();
        reset_input_globals();
        vtest::fill_row(10, WALL);
        place(100.0f, 90.0f);

        ::down = c.charge_frames > 0;
        for (int i = 0; i < c.charge_frames; i++) {
            physics_frame();
        }
        EXPECT_EQ(sb.js, c.charge_frames > 0 ? 0.5f : 0.0f);

        ::up = 1;
        physics_frame();
        ::up = 0;
        EXPECT_EQ(sb.dy, c.takeoff_dy);
        EXPECT_EQ(::down, 0);

        float top = sb.y;
        int frames = 0;
        // A frame runs before onair is read. The limit of 100 ends the loop if the player never
        // lands, and the frame count check then fails.
        do {
            physics_frame();
            frames++;
            top = std::min(top, sb.y);
        } while (sb.onair && frames < 100);
        EXPECT_EQ(frames, c.frames_to_land);
        // Repeated float steps of 0.2 drift a little, so the peak needs a tolerance. The landing
        // height is exact because landing snaps y to the grid.
        EXPECT_NEAR(90.0 - top, c.rise, 1e-4);
        EXPECT_EQ(sb.y, 90.0f);
        EXPECT_EQ(sb.dy, 0.0f);
        EXPECT_EQ(sb.js, 0.0f);
        EXPECT_EQ(sb.h, 10);
    }
}

TEST_F(PlayerTest, CrawlBlockKeepsThePlayerCrouched) {
    vtest::fill_row(10, WALL);
    block[9][10] = CRAWL;
    // The player overlaps the crawl block in cell (9, 10) with no key held, yet stays at height 5
    // and goes on charging. Once clear of the block, one frame restores height 10 and drops the
    // charge.
    place(101.0f, 90.0f);
    sb.js = 0.3f;
    physics_frame();
    EXPECT_EQ(sb.h, 5);
    EXPECT_GT(sb.js, 0.3f);

    place(150.0f, 90.0f);
    physics_frame();
    EXPECT_EQ(sb.h, 10);
    EXPECT_EQ(sb.js, 0.0f);
}

}  // namespace
