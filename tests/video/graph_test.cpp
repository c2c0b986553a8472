/*
 * Draws through pset and the palette calls, then checks the results in the emulated machine's
 * video memory, mode and console instead of through the drawing code. SetUp enters graphics mode
 * before each test body, so the pixel counts rely on initgraph leaving memory zeroed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/pc/machine.h"
#include "support/fixture.h"
#include "video/graph.h"
#include "video/pal256.h"

namespace {

using platform::Video;

class Graph : public vtest::MachineTest {
protected:
    void SetUp() override { initgraph(); }
    const uint8_t* mem() { return machine().video.memory(); }
    // Scans 65536 bytes, more than the 64000 of the frame, so a stray write below the last row is
    // counted too.
    std::size_t nonzero_bytes() {
        return static_cast<std::size_t>(std::count_if(mem(), mem() + 65536, [](uint8_t b) { return b != 0; }));
    }
};

TEST_F(Graph, FirstAndLastPixelOfTheFrame) {
    pset(0, 0, 17);
    pset(319, 199, 18);
    EXPECT_EQ(mem()[0], 17);
    EXPECT_EQ(mem()[199 * 320 + 319], 18);
    EXPECT_EQ(nonzero_bytes(), 2u);
    pset(5, 1, 19);  // rows are 320 bytes apart
    EXPECT_EQ(mem()[325], 19);
}

// Without a check on x, (320, 0) would light offset 320, the first pixel of row 1. In 16 bits (10,
// 205) gives 65610 - 65536 = 74, back in row 0.
TEST_F(Graph, PointsOffTheScreenChangeNothing) {
    // The right of the last row would land past the frame, a row of 65535 would wrap to the top.
    const std::pair<uint16_t, uint16_t> points[] = {{320, 0}, {0, 200}, {320, 199}, {65535, 0}, {0, 65535}, {65535, 65535}, {10, 205}};
    for (auto [x, y] : points) {
        pset(x, y, 255);
    }
    EXPECT_EQ(nonzero_bytes(), 0u);
}

TEST_F(Graph, InitgraphGivesABlackScreenAndTheDefaultPalette) {
    // Pixel, palette entry and cursor are all disturbed first, otherwise the second initgraph
    // could do nothing and still pass.
    pset(100, 100, 50);
    setpaletteatt(50, 1, 2, 3);
    machine().console.move_cursor(10, 10);
    initgraph();
    EXPECT_EQ(machine().video.mode(), Video::graphics_mode);
    EXPECT_EQ(nonzero_bytes(), 0u);
    uint8_t r, g, b;
    getpaletteatt(50, &r, &g, &b);
    const platform::Rgb6 def = Video::default_palette()[50];
    EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{def.r, def.g, def.b}));
    EXPECT_EQ(machine().console.cursor_col(), 1);
}

TEST_F(Graph, EndgraphReturnsToTheTextMode) {
    endgraph();
    EXPECT_EQ(machine().video.mode(), Video::text_mode);
    EXPECT_EQ(machine().console.window_cols(), 80);
}

}  // namespace
