// Finds the window: the SDL backend is a module, voltrim-window.so, that the program loads only
// when it opens a window, so that a headless run maps no window library. The module is found
// relative to the program: beside it in the build tree, and where it is installed in the folder
// VOLTRIM_WINDOW_MODULE_DIR names relative to the program's own. It stays loaded to the end of the
// process: the backend's code and SDL's own are in it. The module takes the platform's code from
// the program (window_module.syms), so both run on the same machine, clock and input.
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/host/open_live_backend.h"

namespace platform {
namespace {

constexpr const char* module_name = "voltrim-window.so";
constexpr const char* door_name = "voltrim_open_live_backend";  // open_window.cpp

[[noreturn]] void no_window(const std::string& why) {
    throw std::runtime_error("cannot open the window: " + why);
}

std::filesystem::path module_path() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) no_window("cannot find the program's own folder: " + error.message());
    const std::filesystem::path beside = program.parent_path() / module_name;
    if (std::filesystem::exists(beside, error)) return beside;
    return (program.parent_path() / VOLTRIM_WINDOW_MODULE_DIR / module_name).lexically_normal();
}

}  // namespace

OpenLiveBackend find_live_backend() {
    void* module = dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) no_window(dlerror());
    const void* door = dlsym(module, door_name);
    if (!door) no_window(dlerror());
    return *static_cast<const OpenLiveBackend*>(door);
}

int end_program(int status) { return status; }

}  // namespace platform
