// The backend with a person in front of it that this build has, as the program finds it: each
// backend folder supplies its own. The window's (sdl/) is a module beside the program, loaded only
// when a window is to be opened, so that a headless run loads no window library; the page's (web/)
// is linked into the page's program; a build with neither has none (headless/no_window.cpp).
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/host/live_backend.h"

namespace platform {

class Machine;

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;         // initial window size as a multiple of 320 x 240 (0: as the desktop allows)
    bool integer = false;  // whole multiples only
};

// The window as the person leaves it.
struct WindowState {
    int width = 0, height = 0;  // its size when not fullscreen
    bool fullscreen = false;
};

// What a person's window keeps from one run to the next (the page keeps nothing of it).
struct KeptWindow {
    int width = 0, height = 0;  // the size to open at when no scale is given (0: none kept)
    // Told the window's state when the window closes, so that the next run opens it so.
    std::function<void(const WindowState&)> on_close;
};

// There is no display to open a window on: the window library found only a driver that shows
// nothing, and was not asked for one by name. The program says so and exits 1.
struct NoDisplay : std::runtime_error {
    NoDisplay()
        : std::runtime_error("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                             "unset); run --headless --script FILE without one") {}
};

// Opens the backend, attached to nothing yet; throws NoDisplay, or std::runtime_error saying why
// else it cannot. The page has no use for the window's options.
using OpenLiveBackend = std::unique_ptr<Backend> (*)(Machine& machine, const WindowOptions& options,
                                                     LiveSession session, KeptWindow kept);

// How this run opens its live backend; throws std::runtime_error saying why there is none (a
// build without a window, the window's module missing). Asked before the backend's session is
// made, so a run that cannot have a window writes no recording.
OpenLiveBackend find_live_backend();

// The program is over with `status`, which main returns. The page's program tells the page
// instead (web_backend.h, end_page_run).
int end_program(int status);

}  // namespace platform
