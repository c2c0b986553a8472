// The PC of one run: adapter, keyboard, mouse, console, files and the backend that shows them.
// Exactly one machine is current at a time; tests make a fresh one with MachineScope.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/pc/console.h"
#include "platform/pc/files.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"

namespace platform {

class Machine {
public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Video video;
    Keyboard keyboard;
    Mouse mouse;
    Console console;
    FileSystem files;

    // int 10h function 00h as a whole: the adapter's mode set, the console's window and cursor,
    // the mouse driver's horizontal range (320 or 640 pixels wide).
    void set_mode(uint8_t mode);

    // The backend in charge; a QuietBackend until one is attached.
    Backend& backend() { return *backend_; }
    void attach(Backend& backend) { backend_ = &backend; }

    // Set by the game at start-up: writes the game's state as one JSON object (headless `state`).
    std::function<std::string()> state_json;
    // Set by the program: called when a finished level has made the next password current (a
    // person's game keeps the furthest one for the next run).
    std::function<void()> on_level_finished;

private:
    QuietBackend quiet_;
    Backend* backend_ = &quiet_;
};

namespace detail {
extern Machine* current;  // the innermost live MachineScope's, or the fallback once it was made
Machine& fallback();      // makes the machine of last resort current
}  // namespace detail

// The current machine: the one of the innermost live MachineScope, else one made on first use
// that lives for the rest of the process. Inline: the game asks for it at every block it draws.
inline Machine& pc() { return detail::current ? *detail::current : detail::fallback(); }

// Makes a fresh machine current for its lifetime and puts the previous one back afterwards.
class MachineScope {
public:
    MachineScope();
    ~MachineScope();
    MachineScope(const MachineScope&) = delete;
    MachineScope& operator=(const MachineScope&) = delete;
    Machine& machine() { return *machine_; }

private:
    std::unique_ptr<Machine> machine_;
    Machine* previous_;
};

}  // namespace platform
