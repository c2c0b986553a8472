/*
 * Holds the pointer behind pc(), which a MachineScope swaps for its lifetime; scopes must
 * therefore end in the reverse order of their making.
 */
#include "platform/machine.h"

namespace platform {

namespace {
Machine* current = nullptr;
}  // namespace

Machine::Machine() : keyboard(*this), mouse(*this), console(*this) {}

void Machine::set_mode(uint8_t mode) {
    // The video mode comes first, because the mouse range is chosen from it.
    video.set_mode(mode);
    console.mode_changed();
    mouse.reset_range(video.mode() == Video::graphics_mode ? Video::width - 1 : 639);
}

Machine& pc() {
    // Without a scope, one fallback machine is made on first use and stays current.
    if (!current) {
        static Machine fallback;
        current = &fallback;
    }
    return *current;
}

MachineScope::MachineScope() : machine_(std::make_unique<Machine>()), previous_(current) {
    current = machine_.get();
}

MachineScope::~MachineScope() { current = previous_; }

}  // namespace platform
