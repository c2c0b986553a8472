// The page's questions while the game runs (voltrim_web_dump): what a script's `state` or `text`
// line would write now, for the page and its tests to read.
#pragma once

namespace platform {

class Machine;

namespace web {

// While it lives, the page's questions are answered from `machine`; without one the answer is
// empty.
class DumpHook {
public:
    explicit DumpHook(const Machine& machine);
    ~DumpHook();
    DumpHook(const DumpHook&) = delete;
    DumpHook& operator=(const DumpHook&) = delete;
};

}  // namespace web
}  // namespace platform
