// Where the picture lands in the window and where the pointer is on the 320 x 200 screen.
#include <gtest/gtest.h>

#include "platform/host/viewport.h"

using platform::Layout;
using platform::layout_for;
using platform::on_picture;
using platform::pointer_to_screen;

namespace {

// Runs tables of window and desktop sizes through the viewport functions and compares the results
// with numbers worked out by hand. Layout rows feed one parameterized test, which checks the scale
// factors and the picture rectangle from layout_for. The pointer test builds one layout and passes
// it to both pointer_to_screen and on_picture, so the two must agree on where the picture lies.
// The window size table needs no layout.
struct LayoutCase {
    const char* what;
    int out_w, out_h, src_w, src_h;
    bool integer;
    int kx, ky, x, y, w, h;
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, KeepFourToThreeWithBarsAndWholeMultiples) {
    const LayoutCase& c = GetParam();
    const Layout l = layout_for(c.out_w, c.out_h, c.src_w, c.src_h, c.integer);
    EXPECT_EQ(l.kx, c.kx);
    EXPECT_EQ(l.ky, c.ky);
    EXPECT_EQ(l.picture.x, c.x);
    EXPECT_EQ(l.picture.y, c.y);
    EXPECT_EQ(l.picture.w, c.w);
    EXPECT_EQ(l.picture.h, c.h);
}

// Without the integer flag the picture is the largest 4:3 box, centred, and kx and ky are its size
// over the source size, rounded up: 640 / 320 = 2 and 480 / 200 = 2.4, so 3. With the flag the
// picture is exactly kx by ky sources: in 1280 x 960, 3 by 4 gives 960 x 800, ratio 1.2, closer to
// 4:3 than the 1.6 of 4 by 4. A window that is too small gets factor 1 and negative offsets: (200
// - 320) / 2 = -60.
INSTANTIATE_TEST_SUITE_P(
    Window, Layouts,
    ::testing::Values(
        LayoutCase{"start size", 640, 480, 320, 200, false, 2, 3, 0, 0, 640, 480},
        LayoutCase{"wide: bars left and right", 800, 480, 320, 200, false, 2, 3, 80, 0, 640, 480},
        LayoutCase{"tall: bars above and below", 640, 600, 320, 200, false, 2, 3, 0, 60, 640, 480},
        LayoutCase{"high-DPI drawable", 1280, 960, 320, 200, false, 4, 5, 0, 0, 1280, 960},
        LayoutCase{"smaller than one multiple", 300, 225, 320, 200, false, 1, 2, 0, 0, 300, 225},
        LayoutCase{"between multiples: the next one up", 1000, 750, 320, 200, false, 4, 4, 0, 0, 1000, 750},
        LayoutCase{"text mode fits no multiple", 640, 480, 720, 400, false, 1, 2, 0, 0, 640, 480},
        LayoutCase{"text mode, large", 1920, 1080, 720, 400, false, 2, 3, 240, 0, 1440, 1080},
        LayoutCase{"text mode, a landscape phone", 975, 731, 720, 400, false, 2, 2, 0, 0, 974, 731},
        LayoutCase{"integer, start size", 640, 480, 320, 200, true, 2, 2, 0, 40, 640, 400},
        LayoutCase{"integer, nearest to 4:3", 1280, 960, 320, 200, true, 3, 4, 160, 80, 960, 800},
        LayoutCase{"integer, too small", 200, 100, 320, 200, true, 1, 1, -60, -50, 320, 200},
        LayoutCase{"integer, text mode", 1920, 1080, 720, 400, true, 2, 2, 240, 140, 1440, 800}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            // GoogleTest accepts only letters, digits and underscores in parameter names, and they
            // must stay unique after this replacement. The cast matters because isalnum is
            // undefined for negative char values.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(Pointer, MapsThePictureToScreenPixelsAndClampsTheBars) {
    // 800 x 480: the picture is 640 x 480 at x = 80, bars of 80 on both sides.
    const Layout l = layout_for(800, 480, 320, 200, false);
    // One screen pixel is 2 wide and 2.4 high here, so (400, 240) gives (400 - 80) / 2 = 160 and
    // 240 / 2.4 = 100. Outside the picture the position is still valid, and only the flag tells
    // the difference.
    struct {
        double x, y;
        int sx, sy;
        bool on;
    } cases[] = {
        {80.0, 0.0, 0, 0, true},        // top-left pixel of the picture
        {80.0 + 320, 240, 160, 100, true},
        {719.9, 479.9, 319, 199, true},  // bottom-right pixel
        {20, 240, 0, 100, false},        // left bar: clamped to the edge
        {790, 240, 319, 100, false},     // right bar
        {400, -5, 160, 0, false},        // above the window (a drag outside it)
        {400, 600, 160, 199, false},
    };
    for (const auto& c : cases) {
        const auto p = pointer_to_screen(l, c.x, c.y);
        EXPECT_EQ(p.x, c.sx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.sy) << c.x << "," << c.y;
        EXPECT_EQ(on_picture(l, c.x, c.y), c.on) << c.x << "," << c.y;
    }
}

}  // namespace

// The largest multiple of 320 x 240 with 48 pixels to spare either way.
TEST(DefaultWindowSize, IsTheLargestMultipleThatFitsTheDesktop) {
    // For 1366 x 768, (1366 - 48) / 320 gives 4 and (768 - 48) / 240 gives 3; the smaller wins, so
    // 960 x 720. The multiple stays between 1, even on a 100 x 100 desktop, and 25.
    const struct {
        int desktop_w, desktop_h, w, h;
    } cases[] = {
        {1920, 1080, 1280, 960}, {1920, 1040, 1280, 960}, {1366, 768, 960, 720},
        {1280, 1024, 960, 720},  {1024, 768, 960, 720},   {2560, 1440, 1600, 1200},
        {3840, 2160, 2560, 1920}, {800, 600, 640, 480},   {640, 480, 320, 240},
        {100, 100, 320, 240},    {40000, 40000, 8000, 6000},
    };
    for (const auto& c : cases) {
        const platform::Size s = platform::default_window_size(c.desktop_w, c.desktop_h);
        EXPECT_EQ(s.w, c.w) << c.desktop_w << " x " << c.desktop_h;
        EXPECT_EQ(s.h, c.h) << c.desktop_w << " x " << c.desktop_h;
    }
}
