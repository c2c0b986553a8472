// Drawing blocks and the whole level in the two styles.
#include <array>
#include <cstring>
#include <utility>

#include "level/level.h"
#include "support/game.h"
#include "video/graph.h"

namespace {

constexpr uint8_t BACKDROP = 33;  // what the screen held before the drawing

class DrawingTest : public vtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        initgraph();
        std::memset(vram(), BACKDROP, 65536);
        // Picture 1: a checker of colour 40 and transparent 97, a distinct value in each corner.
        for (int row = 0; row < 10; row++)
            for (int col = 0; col < 10; col++)
                blpics[WALL][row][col] = (row + col) % 2 ? 97 : static_cast<uint8_t>(40 + row);
        blpics[WALL][9][9] = 200;
        std::memset(blpics[EMPTY], 50, sizeof blpics[EMPTY]);
    }
    uint8_t* vram() { return machine().video.memory(); }
    uint8_t at(int x, int y) { return vram()[y * 320 + x]; }
};

struct Placement {
    int16_t x, y;
};

class DrawblockPlacement : public DrawingTest, public ::testing::WithParamInterface<Placement> {};

// Every pixel of the picture that lies on the screen lands at its place, nothing else of the
// 64 KiB segment changes: not the points past the edges, not the bytes past the frame.
TEST_P(DrawblockPlacement, PutsOnlyTheVisiblePartOfThePicture) {
    const Placement p = GetParam();
    for (uint8_t edit : {0, 1}) {
        std::memset(vram(), BACKDROP, 65536);
        drawblock(WALL, p.x, p.y, edit);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                const int col = x - p.x, row = y - p.y;
                uint8_t want = BACKDROP;
                if (col >= 0 && col < 10 && row >= 0 && row < 10) {
                    const uint8_t pixel = blpics[WALL][row][col];
                    if (edit || pixel != 97) want = pixel;
                }
                ASSERT_EQ(at(x, y), want) << "edit " << int(edit) << " at " << x << "," << y;
            }
        for (int offset = 64000; offset < 65536; offset++) ASSERT_EQ(vram()[offset], BACKDROP);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, DrawblockPlacement,
                         ::testing::Values(Placement{310, 190}, Placement{0, -3},
                                           Placement{-3, 100}, Placement{315, 195},
                                           Placement{123, 45}));

TEST_F(DrawingTest, GameStyleSkipsEmptyCellsEditorStylePaintsThem) {
    block[3][7] = WALL;
    showlevel(0);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const bool inside = x / 10 == 7 && y / 10 == 3;
            const uint8_t pixel = inside ? blpics[WALL][y % 10][x % 10] : 97;
            ASSERT_EQ(at(x, y), pixel == 97 ? BACKDROP : pixel) << x << "," << y;
        }

    showlevel(1);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const bool inside = x / 10 == 7 && y / 10 == 3;
            ASSERT_EQ(at(x, y), inside ? blpics[WALL][y % 10][x % 10] : 50) << x << "," << y;
        }
}

TEST_F(DrawingTest, AllTransparentPictureIsInvisibleInGameStyleOnly) {
    std::memset(blpics[DECOR], 97, sizeof blpics[DECOR]);
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) block[row][col] = DECOR;
    showlevel(0);
    for (int offset = 0; offset < 64000; offset++) ASSERT_EQ(vram()[offset], BACKDROP);
    showlevel(1);
    for (int offset = 0; offset < 64000; offset++) ASSERT_EQ(vram()[offset], 97);
}

// The window shows a picture again only when the screen's change counter moved: every way of
// drawing moves it, whether it draws one pixel or a whole level.
TEST_F(DrawingTest, EveryDrawingCountsAsAChangeOfTheScreen) {
    block[3][7] = WALL;
    const std::pair<const char*, void (*)()> drawings[] = {
        {"pset", [] { pset(5, 5, 1); }},
        {"drawblock, game style", [] { drawblock(WALL, 20, 30, 0); }},
        {"drawblock, editor style", [] { drawblock(WALL, 20, 30, 1); }},
        {"showlevel(0)", [] { showlevel(0); }},
        {"showlevel(1)", [] { showlevel(1); }},
    };
    for (const auto& [name, draw] : drawings) {
        const uint64_t before = machine().video.generation();
        draw();
        EXPECT_GT(machine().video.generation(), before) << name;
    }
}

}  // namespace
