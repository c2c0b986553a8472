// There is no display to open a window on: SDL found only a driver that shows nothing, and was not
// asked for one by name (SDL_VIDEODRIVER).
#pragma once
#include <stdexcept>

namespace platform {

struct NoDisplay : std::runtime_error {
    NoDisplay()
        : std::runtime_error("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                             "unset); run --headless --script FILE without one") {}
};

}  // namespace platform
