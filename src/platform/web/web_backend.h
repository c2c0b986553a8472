// The page: the PC's screen in a canvas, the page's keys, pointer and touches as the PC's keyboard
// and mouse, real time, and the program's waits as sleeps of the tab.
#pragma once
#include <memory>

#include "platform/host/live_backend.h"

namespace platform {

class Machine;

// Shows the game in the canvas the page hands over in Module.canvas, in the element holding it,
// which the picture fills.
std::unique_ptr<Backend> make_web_backend(Machine& machine, LiveSession session = {});

// The program is over: the page hears its exit status. A program that slept returns from main
// after the page's runtime believed it still running, so the end is told to it in so many words.
[[noreturn]] void end_page_run(int status);

}  // namespace platform
