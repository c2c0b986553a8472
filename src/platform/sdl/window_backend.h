// The game window: SDL2 video, keyboard, mouse and real time for the PC model.
#pragma once
#include <functional>
#include <memory>

#include "platform/host/live_backend.h"
#include "platform/sdl/no_display.h"

namespace platform {

class Machine;

// The window as the person leaves it.
struct WindowState {
    int width = 0, height = 0;  // its size when not fullscreen
    bool fullscreen = false;
};

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;         // initial window size as a multiple of 320 x 240 (0: as the desktop allows)
    bool integer = false;  // whole multiples only
};

// What a person's window keeps from one run to the next.
struct KeptWindow {
    int width = 0, height = 0;  // the size to open at when no scale is given (0: none kept)
    // Told the window's state when the window closes, so that the next run opens it so.
    std::function<void(const WindowState&)> on_close;
};

// The window, not yet attached to the machine; throws std::runtime_error with SDL's message when
// there is no window to be had, and NoDisplay when there is no display at all.
std::unique_ptr<Backend> make_window_backend(Machine& machine, const WindowOptions& options,
                                             LiveSession session = {}, KeptWindow kept = {});

}  // namespace platform
