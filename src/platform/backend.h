// What shows the PC to a person, or runs it without anyone: a window and real time (sdl/), a web
// page's canvas and the browser's time (web/), or a virtual clock and a script (headless/). The
// machine calls it at every input point, where input that arrived is handed over; the game itself
// never sees which backend runs it.
#pragma once
#include <cstdint>

namespace platform {

// Which kind of input point the program reached.
enum class InputPoint : uint8_t {
    key_test,    // BIOS int 16h function 01h, or the console's key-waiting test
    key_read,    // a blocking key read with nothing in the BIOS key buffer
    mouse_read,  // int 33h function 3
};

// Thrown from inside a wait or a read when the run is over (the window was closed, the script is
// used up). The entry point catches it; the game code between only has to be exception-neutral.
struct RunEnded {
    int status = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // The program waits `ms` milliseconds. Input that arrives meanwhile is handed over, at the end
    // of the wait at the latest.
    virtual void wait(uint32_t ms) = 0;
    // The program tests for input without blocking: hand over whatever is due.
    virtual void poll(InputPoint point) = 0;
    // The program cannot go on without input: return once something was handed over (or throw
    // RunEnded when nothing ever will be).
    virtual void block(InputPoint point) = 0;
    // Milliseconds since the run started, on the backend's clock (virtual or steady).
    virtual uint64_t now_ms() const = 0;
};

// A backend that hands nothing over: waits return at once, a blocking read ends the run. Used by
// unit tests that feed the machine themselves and by tools that run the game code without input.
class QuietBackend final : public Backend {
public:
    void wait(uint32_t ms) override { clock_ += ms; }
    void poll(InputPoint) override {}
    void block(InputPoint) override { throw RunEnded{0}; }
    uint64_t now_ms() const override { return clock_; }

private:
    uint64_t clock_ = 0;
};

}  // namespace platform
