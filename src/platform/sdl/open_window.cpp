// The window module's door: the SDL window as the live backend of a build that has one. The
// program finds it by its C name in the module it loads (window_module.cpp).
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/sdl/window_backend.h"

namespace platform {
namespace {

std::unique_ptr<Backend> open_live_backend(Machine& machine, const WindowOptions& options,
                                           LiveSession session, KeptWindow kept) {
    try {
        return make_window_backend(machine, options, std::move(session), std::move(kept));
    } catch (const NoDisplay&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("cannot open the window: ") + e.what());
    }
}

}  // namespace
}  // namespace platform

extern "C" const platform::OpenLiveBackend voltrim_open_live_backend = &platform::open_live_backend;
