// Print Screen in the window: a numbered PNG of the screen as shown, and nothing for the PC.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/screen_image.h"
#include "platform/sdl/screenshot.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::Image;

Image read_png(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image img;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return img;
    }
    png.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) {
        img.width = static_cast<int>(png.width);
        img.height = static_cast<int>(png.height);
    }
    png_image_free(&png);
    return img;
}

bool same(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

class Screenshot : public vtest::WindowTest {
protected:
    void print_screen() {
        key(SDL_SCANCODE_PRINTSCREEN, true);
        key(SDL_SCANCODE_PRINTSCREEN, false);
        backend().wait(1);
    }
};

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
        vtest::ScratchDir dir;
        for (const std::string& name : c.existing) vtest::write_file(name, "");
        EXPECT_EQ(platform::sdl::next_screenshot(), c.next);
    }
}

TEST_F(Screenshot, PrintScreenSavesTheGraphicsScreenAndTheKeyStaysOut) {
    open();
    machine().set_mode(platform::Video::graphics_mode);
    machine().video.memory()[0] = 4;               // the default palette's red
    machine().video.memory()[199 * 320 + 319] = 15;  // and white
    machine().video.touch();
    ::testing::internal::CaptureStderr();
    print_screen();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("voltrim0001.png"), std::string::npos);

    const Image shot = read_png("voltrim0001.png");
    EXPECT_TRUE(same(shot, platform::render_screen(machine().video, machine().console, false)));
    EXPECT_EQ(shot.width, 320);
    EXPECT_TRUE(machine().keyboard.buffer().empty());  // the system handler saw nothing

    log_bytes();
    ::testing::internal::CaptureStderr();
    print_screen();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(take_bytes(), std::vector<uint8_t>{});  // nor does the game's
    EXPECT_TRUE(fs::exists("voltrim0002.png"));
}

TEST_F(Screenshot, TheTextScreenIsSavedWithTheCursorAsShown) {
    open();
    machine().video.text(0, 0) = {'V', 0x1E};
    machine().video.touch();
    ASSERT_TRUE(machine().console.cursor_visible());
    ::testing::internal::CaptureStderr();
    print_screen();
    ::testing::internal::GetCapturedStderr();
    // The cursor blinks on the real clock: the picture is one of its two phases.
    const Image shot = read_png("voltrim0001.png");
    EXPECT_EQ(shot.width, 720);
    EXPECT_TRUE(same(shot, platform::render_screen(machine().video, machine().console, true)) ||
                same(shot, platform::render_screen(machine().video, machine().console, false)));
    EXPECT_TRUE(machine().keyboard.buffer().empty());
}

}  // namespace
