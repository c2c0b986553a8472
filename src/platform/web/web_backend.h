// The page: the PC's screen in a canvas, the page's keys, pointer and touches as the PC's keyboard
// and mouse, real time, and the program's waits as sleeps of the tab.
#pragma once
#include <memory>

#include "platform/host/live_backend.h"

namespace platform {

class Machine;

// Shows the game in the page's canvas #screen, inside the element #stage that it fills.
std::unique_ptr<Backend> make_web_backend(Machine& machine, LiveSession session = {});

}  // namespace platform
