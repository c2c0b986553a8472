// Print Screen in the window: the screen as it is shown, saved as voltrim0001.png,
// voltrim0002.png ... in the current directory, the first number not yet taken.
#pragma once
#include <filesystem>

#include "platform/screen_image.h"

namespace platform::sdl {

// The name the next screenshot gets.
std::filesystem::path next_screenshot();

// Writes `image` under that name and says so on stderr; a file that cannot be written is only
// reported, the run goes on.
void save_screenshot(const Image& image);

}  // namespace platform::sdl
