// The page's questions while the game runs: what a script's `state` or `text` line would write
// now (voltrim_web_dump), the kind of screen shown and how often the program reads the pointer
// (voltrim_web_screen_shown, voltrim_web_pointer_reads), for the page and its tests to read.
#pragma once

namespace platform {

class Machine;

namespace web {

// While it lives, the page's questions are answered from `machine`; without one the answer is
// empty. When it goes (the run is over), the page is handed the last dumps, so that the end of a
// run can still be read (Module.lastDumps, web_page.js).
class DumpHook {
public:
    explicit DumpHook(const Machine& machine);
    ~DumpHook();
    DumpHook(const DumpHook&) = delete;
    DumpHook& operator=(const DumpHook&) = delete;
};

}  // namespace web
}  // namespace platform
