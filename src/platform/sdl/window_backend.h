// The game window: SDL2 video, keyboard, mouse and real time for the PC model.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

class Machine;

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;         // initial window size as a multiple of 320 x 240 (0: 640 x 480)
    bool integer = false;  // whole multiples only
    uint32_t repeat_delay = 500, repeat_interval = 92;
    std::string record_path;  // --record: write the session's input as a script
    std::string script_path;  // --script without --headless: play a script in the window
};

// The window, not yet attached to the machine. Null when there is none to be had (no display, a
// script that cannot be read, a recording that cannot be written); the reason is on stderr.
std::unique_ptr<Backend> make_window_backend(Machine& machine, const WindowOptions& options);

}  // namespace platform
