// The page's program: the page is its live backend.
#include <utility>

#include "platform/host/open_live_backend.h"
#include "platform/web/web_backend.h"

namespace platform {
namespace {

std::unique_ptr<Backend> open_live_backend(Machine& machine, const WindowOptions&,
                                           LiveSession session, KeptWindow) {
    return make_web_backend(machine, std::move(session));
}

}  // namespace

OpenLiveBackend find_live_backend() { return &open_live_backend; }

int end_program(int status) { end_page_run(status); }

}  // namespace platform
