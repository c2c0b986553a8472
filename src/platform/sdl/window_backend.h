// The game window: SDL2 video, keyboard, mouse and real time for the PC model.
#pragma once
#include <memory>

#include "platform/host/live_backend.h"
#include "platform/host/open_live_backend.h"

namespace platform {

class Machine;

// The window, not yet attached to the machine; throws std::runtime_error with SDL's message when
// there is no window to be had, and NoDisplay when there is no display at all.
std::unique_ptr<Backend> make_window_backend(Machine& machine, const WindowOptions& options,
                                             LiveSession session = {}, KeptWindow kept = {});

}  // namespace platform
