/*
 * Renders a machine's screen into an RGB image and compares chosen pixels in graphics and text
 * mode; where the build has libpng, it also writes images as PNG and reads them back. Tests change
 * video memory, the DAC or the console first and render afterwards, because an image is returned
 * by value and does not follow later changes. Expected colours are six-bit DAC values widened to
 * eight bits.
 */
#include <gtest/gtest.h>
#if VOLTRIM_HAVE_PNG
#include <png.h>
#endif

#include "platform/pc/fonts.h"
#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "support/fixture.h"

namespace {

using platform::Image;
using platform::Video;

struct Rgb8 {
    uint8_t r, g, b;
    bool operator==(const Rgb8&) const = default;
};

// Pixels lie row by row, three bytes each without padding: in a 320-wide image (319, 199) starts
// at byte (199 * 320 + 319) * 3 = 191997. The caller keeps x and y inside the image.
Rgb8 at(const Image& img, int x, int y) {
    const uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
    return {p[0], p[1], p[2]};
}

TEST(Widen6, SpreadsSixBitsOverEight) {
    // The top two bits are repeated at the low end: 32 gives 128 + 2 = 130, and 63 gives 252 + 3,
    // so full intensity reaches 255.
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {62, 251}, {63, 255}};
    for (auto [v, w] : cases) {
        EXPECT_EQ(platform::widen6(v), w) << int(v);
    }
}

class ScreenImage : public vtest::MachineTest {
protected:
    // The cursor appears only if cursor_on is true and the console has its cursor visible as well.
    Image render(bool cursor_on = false) {
        return platform::render_screen(machine().video, machine().console, cursor_on);
    }
};

TEST_F(ScreenImage, GraphicsModeShowsMemoryThroughTheDac) {
    // The mode comes first, since setting it clears the memory and reloads the palette, which
    // would undo the writes below.
    machine().set_mode(Video::graphics_mode);
    machine().video.memory()[0] = 4;
    machine().video.memory()[199 * 320 + 319] = 200;
    machine().video.out(0x3C8, 200);
    for (uint8_t v : {63, 32, 1}) {
        machine().video.out(0x3C9, v);
    }
    const Image img = render();
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 200);
    EXPECT_EQ(at(img, 0, 0), (Rgb8{170, 0, 0}));
    EXPECT_EQ(at(img, 319, 199), (Rgb8{255, 130, 4}));
    EXPECT_EQ(at(img, 1, 0), (Rgb8{0, 0, 0}));
}

TEST_F(ScreenImage, TextModeDrawsNineByNineteenCells) {
    auto& con = machine().console;
    con.set_foreground(14);
    con.set_background(1);
    // The console counts column and row from 1, so this cell starts at pixel (9, 0).
    con.move_cursor(2, 1);
    con.write("A");
    con.set_cursor_visible(false);
    const Image img = render(true);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 400);
    const Rgb8 yellow{255, 255, 85}, blue{0, 0, 170};
    const uint8_t* glyph = platform::glyph16('A');
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(at(img, 9 + x, y), (glyph[y] & (0x80 >> x)) ? yellow : blue) << x << "," << y;
        }
        EXPECT_EQ(at(img, 17, y), blue);  // the ninth column
    }
    EXPECT_EQ(at(img, 0, 0), (Rgb8{0, 0, 0}));  // a blank cell in light grey on black
}

TEST_F(ScreenImage, LineDrawingCodesFillTheNinthColumn) {
    // Codes without a glyph draw as a box; only C0h ... DFh carry it into the ninth column.
    for (auto [ch, continues] : {std::pair{0xC0, true}, {0xDF, true}, {0xBF, false}, {0xE0, false}, {0x01, false}}) {
        platform::MachineScope fresh;
        fresh.machine().video.text(0, 0) = {static_cast<uint8_t>(ch), 0x0F};
        const uint8_t* glyph = platform::glyph16(static_cast<uint8_t>(ch));
        const Image img = platform::render_screen(fresh.machine().video, fresh.machine().console, false);
        for (int y = 0; y < 16; ++y) {
            // Bit 0 is the glyph's rightmost column, the one that a continuing code repeats at x =
            // 8.
            const bool lit = continues && (glyph[y] & 1);
            EXPECT_EQ(at(img, 8, y), (lit ? Rgb8{255, 255, 255} : Rgb8{0, 0, 0})) << ch << " row " << y;
        }
    }
}

TEST_F(ScreenImage, CursorIsAnUnderlineInTheCellsForeground) {
    auto& con = machine().console;
    con.move_cursor(3, 2);
    // Attribute 1Ch is foreground 12 on background 1. text() counts from 0, so this is the cell
    // the console calls (3, 2), with its corner at pixel (18, 16).
    machine().video.text(2, 1).attr = 0x1C;
    const Rgb8 red{255, 85, 85};
    const Image on = render(true);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool underline = y == 13 || y == 14;
            EXPECT_EQ(at(on, 18 + x, 16 + y), (underline ? red : Rgb8{0, 0, 170})) << x << "," << y;
        }
    }
    const Image off = render(false);
    EXPECT_EQ(at(off, 18, 29), (Rgb8{0, 0, 170}));
    con.set_cursor_visible(false);
    EXPECT_EQ(at(render(true), 18, 29), (Rgb8{0, 0, 170}));
}

#if VOLTRIM_HAVE_PNG
// Reads an 8-bit RGB PNG; an empty image when the file is anything else.
Image read_png(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return {};
    }
    if (png.format != PNG_FORMAT_RGB) {
        // Stopping between begin and finish leaves libpng's read state allocated, so it is freed
        // here; the finish call releases it by itself.
        png_image_free(&png);
        return {};
    }
    Image img{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) {
        return {};
    }
    return img;
}

TEST_F(ScreenImage, PngHoldsTheImage) {
    Image img{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
    ASSERT_TRUE(platform::write_png("shot.png", img));
    const Image back = read_png("shot.png");
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgb, img.rgb);
}

TEST_F(ScreenImage, PngFailsWhereItCannotBeWritten) {
    EXPECT_FALSE(platform::write_png("missing/shot.png", Image{1, 1, {0, 0, 0}}));
    EXPECT_FALSE(platform::write_png("bad.png", Image{2, 2, {0, 0, 0}}));  // too few bytes
}

#endif

}  // namespace
