// The PC of one run: adapter, keyboard, mouse, console, files and the backend that shows them.
// Exactly one machine is current at a time; tests make a fresh one with MachineScope.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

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

    // The backend in charge; a QuietBackend until one is attached.
    Backend& backend() { return *backend_; }
    void attach(Backend& backend) { backend_ = &backend; }

    // Set by the game at start-up: writes the game's state as one JSON object (headless `state`).
    std::function<std::string()> state_json;

private:
    QuietBackend quiet_;
    Backend* backend_ = &quiet_;
};

// The current machine.
Machine& pc();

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
