// Print Screen or F12 in the window: the screen as it is shown, at 4:3 and at the size of the
// picture in the window, or 1280 x 960 when that is smaller, saved as voltrim0001.png,
// voltrim0002.png ... in the current directory, the first number not yet taken.
#pragma once
#include <filesystem>

#include "platform/pc/screen_image.h"
#include "platform/host/viewport.h"

namespace platform::sdl {

// How long the window's title names the screenshot just saved, in ms.
constexpr double screenshot_note_ms = 3000;

// The name the next screenshot gets.
std::filesystem::path next_screenshot();

// The size a screenshot is saved at when the window shows the picture `shown_w` pixels wide.
Size screenshot_size(int shown_w);

// `screen` (the screen's own pixels) scaled to `size` as the window scales it: sharp pixels,
// blown up by whole multiples and filtered only where a multiple does not reach.
Image scale_for_screenshot(const Image& screen, Size size);

// Writes `image` to `path` and says so on stderr; false when the file cannot be written, which is
// only reported: the run goes on.
bool save_screenshot(const std::filesystem::path& path, const Image& image);

}  // namespace platform::sdl
