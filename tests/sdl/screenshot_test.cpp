// Print Screen in the window: a numbered PNG of the screen as shown, and nothing for the PC.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "platform/sdl/screenshot.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::Image;

// Gives back an empty 0 x 0 image when the file can't be opened. The size is set only once the
// pixels are decoded, so a damaged file also stays 0 x 0 and cannot match a real picture in
// same().
Image read_png(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image img;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return img;
    }
    // The format has to be set between the two libpng calls: PNG_IMAGE_SIZE works out the buffer
    // from it, and the second call converts the pixels to it, three bytes each with no padding
    // between rows.
    png.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) {
        img.width = static_cast<int>(png.width);
        img.height = static_cast<int>(png.height);
    }
    png_image_free(&png);
    return img;
}

// The size is compared as well as the bytes, since 2 x 3 and 3 x 2 pictures hold equally many.
bool same(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

class Screenshot : public vtest::WindowTest {
protected:
    // Both events only sit in SDL's queue until the wait lets the backend take them, so a test may
    // look for the file, the title or the bytes as soon as this returns.
    void press(SDL_Scancode scancode) {
        key(scancode, true);
        key(scancode, false);
        backend().wait(1);
    }
    static std::string title() { return SDL_GetWindowTitle(window()); }
};

// The third case has a gap: with 0001 and 0003 taken the answer is 0002, not one past the highest.
// In the last, a PNG of another name does not count.
TEST_F(Screenshot, NamesTakeTheFirstFreeNumber) {
    const struct {
        std::set<std::string> existing;
        const char* next;
    } cases[] = {
        {{}, "voltrim0001.png"},
        {{"voltrim0001.png"}, "voltrim0002.png"},
        {{"voltrim0001.png", "voltrim0003.png"}, "voltrim0002.png"},
        {{"voltrim0001.png", "voltrim0002.png", "other.png"}, "voltrim0003.png"},
    };
    for (const auto& c : cases) {
        // A new directory for each case, so that the files of one do not take numbers in the next.
        vtest::ScratchDir dir;
        for (const std::string& name : c.existing) vtest::write_file(name, "");
        EXPECT_EQ(platform::sdl::next_screenshot(), c.next);
    }
}

// 4:3 at the size the picture is shown, never below 1280 x 960, never beyond the largest window.
TEST(ScreenshotSize, FollowsThePictureShownFrom1280x960Up) {
    // The height is three quarters of the width: 1440 gives 1080. A width of 320 or 640 is raised
    // to 1280, and 32767 is cut to 8192, which gives 6144.
    const struct {
        int shown_w, w, h;
    } cases[] = {{320, 1280, 960}, {640, 1280, 960}, {1280, 1280, 960}, {1440, 1440, 1080},
                 {2560, 2560, 1920}, {32767, 8192, 6144}};
    for (const auto& c : cases) {
        const platform::Size s = platform::sdl::screenshot_size(c.shown_w);
        EXPECT_EQ(s.w, c.w) << c.shown_w;
        EXPECT_EQ(s.h, c.h) << c.shown_w;
    }
}

// Sharp pixels: each of the 320 columns is exactly four pixels of the same colour, and a row of
// the picture shows its screen row, or on a seam a blend with the neighbouring row only.
TEST(ScreenshotScale, GraphicsPixelsStaySharpAt1280x960) {
    Image screen{320, 200, std::vector<uint8_t>(320 * 200 * 3)};
    for (std::size_t i = 0; i < screen.rgb.size(); ++i) {
        // 251 is prime and 7919 leaves 138 when divided by it, so neighbouring bytes always
        // differ, and so do the same channel of neighbouring pixels and of neighbouring rows. A
        // sample from the wrong place next door therefore has another value.
        screen.rgb[i] = static_cast<uint8_t>(i * 7919 % 251);
    }
    const Image shot = platform::sdl::scale_for_screenshot(screen, {1280, 960});
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 960);
    const auto at = [](const Image& img, int x, int y, int c) {
        return int{img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3 + c]};
    };
    for (int y = 0; y < 960; ++y) {
        // Each screen row covers 4.8 picture rows: y = 4 still falls in row 0, y = 5 in row 1.
        // Picture row 4 straddles that seam and may mix the two, so the bounds below take in the
        // row on either side, clamped to 0 and 199.
        const int row = y * 200 / 960;
        for (int x = 0; x < 1280; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int v = at(shot, x, y, c);
                int low = 255, high = 0;
                for (int r = std::max(0, row - 1); r <= std::min(199, row + 1); ++r) {
                    low = std::min(low, at(screen, x / 4, r, c));
                    high = std::max(high, at(screen, x / 4, r, c));
                }
                ASSERT_TRUE(v >= low && v <= high) << x << ", " << y;
                // Compares with the first column of the same group of four: x = 7 looks at column
                // 4. The range check alone would let a blend between columns pass if it happened
                // to stay within bounds.
                ASSERT_EQ(v, at(shot, x / 4 * 4, y, c)) << x << ", " << y;
            }
        }
    }
}

TEST_F(Screenshot, PrintScreenAndF12SaveTheGraphicsScreenAsShownAndTheKeysStayOut) {
    open();
    machine().set_mode(platform::Video::graphics_mode);
    // The first and the last pixel of the 320 x 200 screen (199 * 320 + 319 = 63999), so a picture
    // cut short or turned over would show.
    machine().video.memory()[0] = 4;                 // the default palette's red
    machine().video.memory()[199 * 320 + 319] = 15;  // and white
    machine().video.touch();
    // Worked out before any key is pressed, with the same scaling function the tests above check
    // on its own. What is tested here is the way from the key to the file. The 640 x 480 window is
    // below the smallest shot, hence 1280 x 960.
    const Image want = platform::sdl::scale_for_screenshot(
        platform::render_screen(machine().video, machine().console, false), {1280, 960});
    log_bytes();
    const struct {
        SDL_Scancode key;
        const char* file;
    } cases[] = {{SDL_SCANCODE_PRINTSCREEN, "voltrim0001.png"}, {SDL_SCANCODE_F12, "voltrim0002.png"}};
    // The first round leaves voltrim0001.png behind, which is why F12 gets the next number.
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        press(c.key);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.file), std::string::npos);
        EXPECT_TRUE(same(read_png(c.file), want)) << c.file;
        EXPECT_NE(title().find(c.file), std::string::npos) << title();
        EXPECT_EQ(take_bytes(), std::vector<uint8_t>{});  // the game's handler saw nothing
    }
}

TEST_F(Screenshot, ALargerWindowGivesALargerShotAndTheTitleForgetsItAfterAFewSeconds) {
    // Five times 320 is 1600, above the 1280 minimum, so the shot takes the width shown instead of
    // being raised to it.
    open(platform::WindowOptions{false, 5, false});  // 1600 x 1200
    machine().set_mode(platform::Video::graphics_mode);
    ::testing::internal::CaptureStderr();
    press(SDL_SCANCODE_F12);
    ::testing::internal::GetCapturedStderr();
    const Image shot = read_png("voltrim0001.png");
    EXPECT_EQ(shot.width, 1600);
    EXPECT_EQ(shot.height, 1200);
    // log_bytes() is not called in this test, so a key let through would have gone to the BIOS
    // handler and could have left a word in its buffer.
    EXPECT_TRUE(machine().keyboard.buffer().empty());  // nor did the system handler
    EXPECT_EQ(title(), "Voltrim: saved voltrim0001.png");
    // The title is put back while the backend waits, so the wait runs 100 ms past the note's time.
    backend().wait(static_cast<uint32_t>(platform::sdl::screenshot_note_ms) + 100);
    EXPECT_EQ(title(), "Voltrim");
}

TEST_F(Screenshot, TheTextScreenIsSavedWithTheCursorAsShown) {
    open();
    machine().video.text(0, 0) = {'V', 0x1E};
    machine().video.touch();
    // With a hidden cursor the comparison below would say nothing about how the cursor is drawn.
    ASSERT_TRUE(machine().console.cursor_visible());
    ::testing::internal::CaptureStderr();
    press(SDL_SCANCODE_PRINTSCREEN);
    ::testing::internal::GetCapturedStderr();
    // The cursor blinks on the real clock: the picture is one of its two phases.
    const Image shot = read_png("voltrim0001.png");
    // Renders the expected shot for one phase of the blink; the test accepts either.
    const auto shown = [&](bool cursor) {
        return platform::sdl::scale_for_screenshot(
            platform::render_screen(machine().video, machine().console, cursor), {1280, 960});
    };
    EXPECT_EQ(shot.width, 1280);
    EXPECT_TRUE(same(shot, shown(true)) || same(shot, shown(false)));
    EXPECT_TRUE(machine().keyboard.buffer().empty());
}

}  // namespace
