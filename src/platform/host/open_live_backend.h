// The backend with a person in front of it that this build has, as the program finds it: each
// backend folder supplies its own. The window's (sdl/) is a module beside the program, loaded only
// when a window is to be opened, so that a headless run loads no window library; the page's (web/)
// is linked into the page's program; a build with neither has none (headless/no_window.cpp).
#pragma once
#include <memory>

#include "platform/backend.h"
#include "platform/host/live_backend.h"

namespace platform {

class Machine;

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;         // initial window size as a multiple of 320 x 240 (0: as the desktop allows)
    bool integer = false;  // whole multiples only
};

// Opens the backend, attached to nothing yet; throws std::runtime_error saying why it cannot (no
// display to open a window on). The page has no use for the window's options.
using OpenLiveBackend = std::unique_ptr<Backend> (*)(Machine& machine, const WindowOptions& options,
                                                     LiveSession session);

// How this run opens its live backend; throws std::runtime_error saying why there is none (a
// build without a window, the window's module missing). Asked before the backend's session is
// made, so a run that cannot have a window writes no recording.
OpenLiveBackend find_live_backend();

// The program is over with `status`, which main returns. The page's program tells the page
// instead (web_backend.h, end_page_run).
int end_program(int status);

}  // namespace platform
