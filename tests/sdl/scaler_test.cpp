// The picture scaled by the processor: where each picture pixel samples the screen, blends only
// at the seams between screen pixels, bars and the parts off the window left alone, and redrawing
// only the rows that show changed screen rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/scaler.h"
#include "platform/host/viewport.h"

using platform::Layout;
using platform::sdl::RowSpan;
using platform::sdl::Scaler;
using platform::sdl::scale_taps;
using platform::sdl::Tap;

namespace {

struct TapCase {
    const char* what;
    int src, k, out;
    std::vector<Tap> expect;
};

TEST(ScaleTaps, SampleAtPixelCentresWithEdgesClamped) {
    const TapCase cases[] = {
        {"whole multiple: nearest only", 3, 2, 6, {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}}},
        {"plain bilinear 2 to 4", 2, 1, 4, {{0, 0}, {0, 64}, {0, 192}, {1, 0}}},
        // Doubled to 4 first: only the picture pixel on the seam mixes the two.
        {"doubled, then to 5", 2, 2, 5, {{0, 0}, {0, 0}, {0, 128}, {1, 0}, {1, 0}}},
        {"shrunk 4 to 2", 4, 1, 2, {{0, 128}, {2, 128}}},
    };
    for (const TapCase& c : cases) {
        const std::vector<Tap> taps = scale_taps(c.src, c.k, c.out);
        ASSERT_EQ(taps.size(), c.expect.size()) << c.what;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            EXPECT_EQ(taps[i].a, c.expect[i].a) << c.what << ", pixel " << i;
            EXPECT_EQ(taps[i].weight, c.expect[i].weight) << c.what << ", pixel " << i;
        }
    }
}

TEST(ScaleTaps, TheScreensSizesBlendOnlyAtSeamsAndStayInside) {
    struct {
        int src, k, out;
    } const sizes[] = {{200, 2, 480}, {320, 3, 1280}, {400, 1, 480}, {720, 1, 640}, {200, 5, 1080}};
    for (const auto& s : sizes) {
        const std::vector<Tap> taps = scale_taps(s.src, s.k, s.out);
        int blended = 0;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            ASSERT_GE(taps[i].a, 0);
            ASSERT_LT(taps[i].a + (taps[i].weight ? 1 : 0), s.src) << "pixel " << i;
            ASSERT_LT(taps[i].weight, 256u);
            if (i > 0) {
                ASSERT_GE(taps[i].a, taps[i - 1].a) << "pixel " << i;
            }
            blended += taps[i].weight ? 1 : 0;
        }
        EXPECT_EQ(taps.front().a, 0);
        EXPECT_EQ(taps.back().a + (taps.back().weight ? 1 : 0), s.src - 1);
        if (s.k > 1) {
            // Blown up by k first: only the picture pixels over a seam mix two screen pixels.
            const int per_seam = (s.out + s.src * s.k - 1) / (s.src * s.k);
            EXPECT_LE(blended, (s.src - 1) * per_seam) << s.src << " x" << s.k << " to " << s.out;
        }
    }
}

// A destination of w x h pixels preset to a marker, with the picture `layout` places.
struct Canvas {
    static constexpr uint32_t marker = 0x12345678;
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, marker) {}
    uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    std::vector<RowSpan> draw(Scaler& s) {
        return s.draw(reinterpret_cast<uint8_t*>(px.data()), w * 4);
    }
};

void fill(Scaler& s, int w, int h, uint32_t (*colour)(int x, int y)) {
    for (int y = 0; y < h; ++y) {
        uint32_t* row = s.row(y);
        for (int x = 0; x < w; ++x) row[x] = colour(x, y);
    }
}

TEST(Scaler, AWholeMultipleCopiesEachPixelIntoItsBlockAndLeavesTheBars) {
    Layout layout;
    layout.kx = 2;
    layout.ky = 3;
    layout.picture = {1, 2, 4, 6};  // 2 x 2 source, bars around it
    Scaler s;
    s.configure(2, 2, layout, 7, 9);
    fill(s, 2, 2, [](int x, int y) { return 0x01000000u * static_cast<uint32_t>(1 + x + 2 * y); });
    Canvas c(7, 9);
    const std::vector<RowSpan> spans = c.draw(s);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].first, 2);
    EXPECT_EQ(spans[0].last, 8);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2 && y < 8;
            const uint32_t want =
                inside ? 0x01000000u * (1 + (x - 1) / 2 + 2 * ((y - 2) / 3)) : Canvas::marker;
            EXPECT_EQ(c.at(x, y), want) << x << ", " << y;
        }
    }
}

TEST(Scaler, MixesAllFourBytesOnlyOnTheSeam) {
    // 2 x 1 doubled and filtered to 5 x 1: black, black, half, white, white.
    Layout layout;
    layout.kx = 2;
    layout.picture = {0, 0, 5, 1};
    Scaler s;
    s.configure(2, 1, layout, 5, 1);
    fill(s, 2, 1, [](int x, int) { return x ? 0xFFFFFFFFu : 0u; });
    Canvas c(5, 1);
    c.draw(s);
    const uint32_t want[] = {0, 0, 0x80808080u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(c.at(x, 0), want[x]) << x;
}

TEST(Scaler, RedrawsOnlyThePictureRowsThatShowAChangedRow) {
    // Four rows filtered to ten: rows 0 and 3 changed, with the seams next to them.
    Layout layout;
    layout.kx = 1;
    layout.ky = 2;
    layout.picture = {0, 0, 1, 10};
    Scaler s;
    s.configure(1, 4, layout, 1, 10);
    fill(s, 1, 4, [](int, int) { return 0x40404040u; });
    Canvas c(1, 10);
    c.draw(s);
    std::fill(c.px.begin(), c.px.end(), Canvas::marker);
    EXPECT_TRUE(c.draw(s).empty()) << "nothing written, nothing drawn";

    s.row(0)[0] = 0xC0C0C0C0u;
    s.row(3)[0] = 0xC0C0C0C0u;
    const std::vector<RowSpan> spans = c.draw(s);
    std::vector<bool> drawn(10, false);
    for (const RowSpan& span : spans) {
        for (int y = span.first; y < span.last; ++y) drawn[y] = true;
    }
    const std::vector<Tap> taps = scale_taps(4, 2, 10);
    int rows_drawn = 0;
    for (int y = 0; y < 10; ++y) {
        const Tap t = taps[y];
        const bool shows_changed = t.a == 0 || t.a == 3 || (t.weight && t.a + 1 == 3);
        EXPECT_EQ(drawn[y], shows_changed) << "row " << y;
        EXPECT_EQ(c.at(0, y) != Canvas::marker, shows_changed) << "row " << y;
        rows_drawn += shows_changed ? 1 : 0;
    }
    EXPECT_LT(rows_drawn, 10) << "rows 1 and 2 alone are left";
    EXPECT_EQ(c.at(0, 0), 0xC0C0C0C0u);
    EXPECT_EQ(c.at(0, 9), 0xC0C0C0C0u);
}

TEST(Scaler, APictureLargerThanTheWindowIsCutAtItsEdges) {
    // 4 x 2 source at 2 x, 8 x 4, centred on a 6 x 2 window: one column and row cut on each side.
    Layout layout;
    layout.kx = 2;
    layout.ky = 2;
    layout.picture = {-1, -1, 8, 4};
    Scaler s;
    s.configure(4, 2, layout, 6, 2);
    fill(s, 4, 2, [](int x, int y) { return static_cast<uint32_t>(10 * y + x); });
    std::vector<uint32_t> guarded(6 * 2 + 2, Canvas::marker);  // one guard pixel at each end
    const std::vector<RowSpan> spans =
        s.draw(reinterpret_cast<uint8_t*>(guarded.data() + 1), 6 * 4);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].first, 0);
    EXPECT_EQ(spans[0].last, 2);
    EXPECT_EQ(guarded.front(), Canvas::marker);
    EXPECT_EQ(guarded.back(), Canvas::marker);
    const uint32_t want[2][6] = {{0, 1, 1, 2, 2, 3}, {10, 11, 11, 12, 12, 13}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(guarded[1 + y * 6 + x], want[y][x]) << x << ", " << y;
    }
}

}  // namespace
