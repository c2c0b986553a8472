// Rectangles: the outline, the copy and clear drags, and the paste.
#include <algorithm>
#include <cstring>

#include "support/editor.h"
#include "video/graph.h"

namespace {

using vtest::EditorTest;

TEST_F(EditorTest, OutlineRunsAlongTheEdgesOnly) {
    initgraph();
    mark(10, 20, 29, 39);
    int count = 0;
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 320; x++) {
            bool edge = (x == 10 || x == 29) && y >= 20 && y <= 39;
            edge = edge || ((y == 20 || y == 39) && x >= 10 && x <= 29);
            if (pixel(x, y) == 90) count++;
            if (edge) {
                EXPECT_EQ(pixel(x, y), 90) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(count, 76);
}

// One drag: the start point, then readings of (x, y, buttons), one after another; the selection
// it should give, or none. HELD stands for the drag's own button (left for a copy, right for a
// clear).
constexpr uint16_t HELD = 0xFF;
struct Reading {
    int x, y;
    uint16_t bits;
};
struct DragCase {
    const char* name;
    int sx, sy;
    std::vector<Reading> readings;
    bool valid;
    int r0, c0, r1, c1;  // selected rows and columns, inclusive
};

class Drags : public EditorTest, public testing::WithParamInterface<DragCase> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        initgraph();
        // Every type, empty cells among them.
        for (int row = 0; row < ROWS; row++)
            for (int col = 0; col < COLS; col++) block[row][col] = static_cast<uint8_t>((row * COLS + col) % 25);
        std::memcpy(before_, block, sizeof block);
    }
    void schedule(uint16_t held) {
        uint64_t t = 0;
        for (const Reading& r : GetParam().readings) {
            at(t, [this, r, held] {
                machine().mouse.set_position(r.x, r.y);
                machine().mouse.set_buttons(r.bits == HELD ? held : r.bits);
            });
            t += 10;
        }
    }
    bool selected(int row, int col) const {
        const DragCase& c = GetParam();
        return c.valid && row >= c.r0 && row <= c.r1 && col >= c.c0 && col <= c.c1;
    }
    uint8_t before_[ROWS][COLS];
};

TEST_P(Drags, CopyFillsTheBufferFromItsCorner) {
    const DragCase& c = GetParam();
    uint8_t cb[ROWS][COLS];
    std::memset(cb, 0xAA, sizeof cb);
    schedule(1);
    markcopy(static_cast<int16_t>(c.sx), static_cast<int16_t>(c.sy), cb);
    for (int i = 0; i < ROWS; i++) {
        for (int j = 0; j < COLS; j++) {
            uint8_t want = selected(c.r0 + i, c.c0 + j) ? before_[c.r0 + i][c.c0 + j] : 0;
            ASSERT_EQ(cb[i][j], want) << i << "," << j;
        }
    }
    EXPECT_EQ(std::memcmp(block, before_, sizeof block), 0);
}

TEST_P(Drags, ClearEmptiesTheSelection) {
    const DragCase& c = GetParam();
    schedule(2);
    markclear(static_cast<int16_t>(c.sx), static_cast<int16_t>(c.sy));
    for (int row = 0; row < ROWS; row++) {
        for (int col = 0; col < COLS; col++) {
            ASSERT_EQ(block[row][col], selected(row, col) ? 0 : before_[row][col]) << row << "," << col;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Drags,
    testing::Values(
        DragCase{"click", 125, 47, {{125, 47, 0}}, true, 4, 12, 4, 12},
        DragCase{"whole_grid", 2, 2, {{160, 100, HELD}, {317, 197, HELD}, {317, 197, 0}}, true, 0, 0, 19, 31},
        DragCase{"clamped_end", 2, 2, {{400, 250, 0}}, true, 0, 0, 19, 31},
        // Both points lie in column 1, but the end is left of the start in pixels.
        DragCase{"left_of_start", 15, 15, {{11, 40, HELD}, {11, 40, 0}}, false, 0, 0, 0, 0},
        DragCase{"above_start", 15, 15, {{40, 12, 0}}, false, 0, 0, 0, 0},
        DragCase{"back_over_start", 15, 15, {{5, 5, HELD}, {35, 35, HELD}, {36, 36, 0}}, true, 1, 1, 3, 3},
        // The second button ends the drag with the selection of that reading.
        DragCase{"other_button_joins", 15, 15, {{35, 35, HELD}, {35, 55, 3}, {99, 99, 0}}, true, 1, 1, 5, 3}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// During a drag the level is repainted only when the pointer enters another cell; the outline is
// plotted on every reading. A pixel painted inside the start cell shows which.
TEST_F(EditorTest, DragRepaintsOnlyOnACellChange) {
    initgraph();
    showlevel(1);
    machine().video.memory()[13 * 320 + 13] = 250;
    std::vector<uint8_t> marker, outline;
    auto look = [&] {
        marker.push_back(pixel(13, 13));
        outline.push_back(pixel(29, 15));
    };
    mouse(0, 15, 15);
    buttons(0, 1);
    at(10, look);  // after the first reading: start cell outlined, nothing repainted
    mouse(10, 17, 18);
    at(20, look);  // moved within the cell
    mouse(20, 25, 15);
    at(30, look);  // into the next cell: repainted, outline two cells wide
    buttons(30, 0);
    uint8_t cb[ROWS][COLS];

    markcopy(15, 15, cb);

    EXPECT_EQ(marker, (std::vector<uint8_t>{250, 250, 100}));
    EXPECT_EQ(outline, (std::vector<uint8_t>{100, 100, 90}));
    EXPECT_EQ(pixel(10, 10), 100) << "a completed copy repaints the level without the outline";
}

struct PasteCase {
    const char* name;
    int x, y;
    std::vector<std::vector<uint8_t>> buffer;  // top-left corner of the copy buffer
    std::vector<std::pair<int, int>> changed;  // cells that take the buffer's byte
};

class Pastes : public EditorTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(Pastes, OnlyNonEmptyBytesWithinTheGridArePasted) {
    const PasteCase& c = GetParam();
    initgraph();
    std::memset(block, DECOR, sizeof block);
    uint8_t cb[ROWS][COLS] = {};
    for (std::size_t i = 0; i < c.buffer.size(); i++)
        for (std::size_t j = 0; j < c.buffer[i].size(); j++) cb[i][j] = c.buffer[i][j];
    machine().video.memory()[319] = 250;

    paste(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), cb);

    int row0 = c.y / 10, col0 = c.x / 10;
    for (int row = 0; row < ROWS; row++) {
        for (int col = 0; col < COLS; col++) {
            bool hit = std::find(c.changed.begin(), c.changed.end(), std::pair{row, col}) != c.changed.end();
            EXPECT_EQ(block[row][col], hit ? cb[row - row0][col - col0] : uint8_t{DECOR}) << row << "," << col;
        }
    }
    EXPECT_EQ(pixel(319, 0), 100 + DECOR) << "a paste repaints the level";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pastes,
    testing::Values(
        PasteCase{"bottom_right_corner", 317, 197, {{7, 8, 9}, {7, 8, 9}, {7, 8, 9}}, {{19, 31}}},
        PasteCase{"empty_bytes_keep_the_target", 2, 2, {{5, 0, 5}, {0, 6, 0}}, {{0, 0}, {0, 2}, {1, 1}}},
        PasteCase{"middle", 125, 47, {{1, 2}}, {{4, 12}, {4, 13}}},
        PasteCase{"empty_buffer", 125, 47, {}, {}}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

}  // namespace
