// The level reset a game and the editor start from.
#include <cstring>

#include "input/keyboard.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "support/fixture.h"
#include "video/graph.h"
#include "video/pal256.h"

namespace {

class ResetTest : public vtest::MachineTest {};

// Everything the reset has to clear is first given another value, since a check for zero proves
// nothing about a field that was zero all along.
TEST_F(ResetTest, LeavesABlackScreenAnEmptyGridAndNoFlags) {
    reset_level_globals();
    initgraph();
    std::memset(blpics, 98, sizeof blpics);
    std::memset(block, WALL, sizeof block);
    showlevel(0);
    burnfire();
    key = 0x48;
    esc = left = right = up = down = 1;
    ext = 3;
    burncount = 12;
    lastmove = 1;
    // The fields of sb must survive the reset. The values are exact in binary, so they can be
    // compared with plain equality.
    sb.x = 12.5f;
    sb.y = 33.0f;
    sb.dx = -1.5f;
    sb.dy = 2.25f;
    sb.js = 0.75f;

    resetlevel();

    EXPECT_EQ(machine().video.mode(), platform::Video::graphics_mode);
    // 64000 is the 320 by 200 picture at one byte a pixel.
    for (int offset = 0; offset < 64000; offset++) ASSERT_EQ(machine().video.memory()[offset], 0);
    for (auto& row : block)
        for (uint8_t cell : row) ASSERT_EQ(cell, EMPTY);
    for (uint8_t flag : {key, esc, left, right, up, down, ext, burncount, lastmove}) EXPECT_EQ(flag, 0);
    uint8_t r, g, b;
    getpaletteatt(109, &r, &g, &b);  // the game palette, the fire cycle at its start
    EXPECT_EQ(r, 60);
    EXPECT_EQ(g, 60);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(sb.x, 12.5f);
    EXPECT_EQ(sb.y, 33.0f);
    EXPECT_EQ(sb.dx, -1.5f);
    EXPECT_EQ(sb.dy, 2.25f);
    EXPECT_EQ(sb.js, 0.75f);
}

}  // namespace
