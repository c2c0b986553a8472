// A build without a window (no SDL2 where it was built): the program runs headless only.
#include <stdexcept>

#include "platform/host/open_live_backend.h"

namespace platform {

OpenLiveBackend find_live_backend() {
    throw std::runtime_error("this build has no window; run with --headless --script FILE");
}

int end_program(int status) { return status; }

}  // namespace platform
