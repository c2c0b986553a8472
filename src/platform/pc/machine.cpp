/*
 * Ties the PC's devices to their machine and tracks which machine is current through one shared
 * pointer that scopes save and restore.
 */
#include "platform/pc/machine.h"

namespace platform {

Machine* detail::current = nullptr;
using detail::current;

Machine::Machine() : keyboard(*this), mouse(*this), console(*this) {}

void Machine::set_mode(uint8_t mode) {
    video.set_mode(mode);
    console.mode_changed();
    // Asks the adapter for its mode, so video must be set first.
    mouse.reset_range(video.mode() == Video::graphics_mode ? Video::width - 1 : 639);
}

Machine& detail::fallback() {
    static Machine machine;
    current = &machine;
    return machine;
}

MachineScope::MachineScope() : machine_(std::make_unique<Machine>()), previous_(current) {
    current = machine_.get();
}

MachineScope::~MachineScope() { current = previous_; }

}  // namespace platform
