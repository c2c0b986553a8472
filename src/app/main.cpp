// The voltrim program: reads the command line, makes the PC of the run with the backend that
// shows it (the window, or the virtual clock and a script), and runs the game on it.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/frontend.h"
#include "platform/headless/command_line.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/machine.h"

#ifdef VOLTRIM_HAVE_SDL
#include "platform/sdl/window_backend.h"
#endif

namespace {

using namespace platform::headless;

// Exit status for a command line or a script that cannot be used; nothing has run then.
constexpr int usage_error = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "voltrim: %s\n", message.c_str());
    return usage_error;
}

// The script is read and checked in full before the program starts.
std::variant<Script, std::string> load_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the script " + path;
    std::ostringstream text;
    text << in.rdbuf();
    auto read = read_script(text.str());
    if (auto* error = std::get_if<ScriptError>(&read)) {
        return path + ":" + std::to_string(error->line) + ": " + error->message;
    }
    return std::get<Script>(std::move(read));
}

std::unique_ptr<platform::Backend> make_backend(platform::Machine& machine, const Options& o,
                                                 std::string& error) {
    RepeatSettings repeat{true, o.repeat_delay, o.repeat_interval};
    if (o.headless) {
        Script script;
        if (!o.script.empty()) {
            auto loaded = load_script(o.script);
            if (auto* message = std::get_if<std::string>(&loaded)) {
                error = *message;
                return nullptr;
            }
            script = std::get<Script>(std::move(loaded));
        }
        return std::make_unique<HeadlessBackend>(machine, std::move(script), repeat);
    }
#ifdef VOLTRIM_HAVE_SDL
    if (!o.script.empty()) {
        // Checked here too, so a bad line stops the run before the window opens.
        auto loaded = load_script(o.script);
        if (auto* message = std::get_if<std::string>(&loaded)) {
            error = *message;
            return nullptr;
        }
    }
    platform::WindowOptions w;
    w.fullscreen = o.fullscreen;
    w.scale = o.scale;
    w.integer = o.integer;
    w.repeat_delay = o.repeat_delay;
    w.repeat_interval = o.repeat_interval;
    w.record_path = o.record;
    w.script_path = o.script;
    return platform::make_window_backend(machine, w);
#else
    (void)machine;
    error = "this build has no window; run with --headless --script FILE";
    return nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto parsed = parse_options(args);
    if (auto* error = std::get_if<OptionsError>(&parsed)) {
        fail(error->message);
        std::fprintf(stderr, "Try 'voltrim --help'.\n");
        return usage_error;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("voltrim " VOLTRIM_VERSION);
        return 0;
    }

    platform::MachineScope scope;
    platform::Machine& machine = scope.machine();
    // Shipped files missing from the current directory are read from the installed data, or
    // from the checkout's data/ when the program runs from its build tree.
    machine.files.set_data_dirs({VOLTRIM_DATA_DIR, VOLTRIM_SOURCE_DATA_DIR});
    machine.mouse.set_installed(!options.no_mouse);
    machine.state_json = game_state_json;

    std::string error;
    std::unique_ptr<platform::Backend> backend = make_backend(machine, options, error);
    if (!backend) return fail(error.empty() ? "cannot open the window" : error);
    machine.attach(*backend);

    try {
        voltrim_main();
    } catch (const platform::RunEnded& ended) {
        return ended.status;
    }
    return 0;
}
