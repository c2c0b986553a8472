// Game controllers in the page: the Gamepad API's pads in the standard mapping turned into the
// controls of PadKeys (platform/host/pad_keys.h), which presses the keys they stand for. The API
// announces nothing: the pads are looked at at every input point. Pads may come and go while
// the program runs.
#pragma once
#include <cstdint>

#include "platform/host/host_input.h"
#include "platform/host/pad_keys.h"

namespace platform::web {

class Gamepads {
public:
    // The pads as they are now; one no longer there lets go of what it held.
    void take(HostInput& input, uint64_t now_ms);
    // Every key the pads hold goes up: the page lost the focus.
    void release_all(HostInput& input) { keys_.release_all(input); }
    // A pad was there at the last look: the pads are to be looked at often.
    bool seen() const { return seen_; }

private:
    PadKeys keys_;
    bool seen_ = false;
};

}  // namespace platform::web
