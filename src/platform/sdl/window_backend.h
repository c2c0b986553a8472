// The game window: SDL2 video, keyboard, mouse and real time for the PC model.
#pragma once
#include <memory>

#include "platform/host/live_backend.h"
#include "platform/sdl/no_display.h"

namespace platform {

class Machine;

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;         // initial window size as a multiple of 320 x 240 (0: as the desktop allows)
    bool integer = false;  // whole multiples only
};

// The window, not yet attached to the machine; throws std::runtime_error with SDL's message when
// there is no window to be had, and NoDisplay when there is no display at all.
std::unique_ptr<Backend> make_window_backend(Machine& machine, const WindowOptions& options,
                                             LiveSession session = {});

}  // namespace platform
