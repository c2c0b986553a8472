// The voltrim program: reads the command line, makes the PC of the run with the backend that
// shows it (the window or the page, or the virtual clock and a script), and runs the game on it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "frontend/frontend.h"
#include "game/state_dump.h"
#include "platform/headless/headless_backend.h"
#include "platform/host/open_live_backend.h"
#include "platform/pc/data_dirs.h"
#include "platform/pc/machine.h"
#include "platform/script/recorder.h"
#include "platform/script/run_folder.h"
#include "platform/script/script.h"

namespace {

using namespace app;
using platform::script::Script;

// Exit status for a command line or a script that cannot be used; nothing has run then.
constexpr int usage_error = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "voltrim: %s\n", message.c_str());
    return usage_error;
}

// Whether two names are one file (the same name, links to it, another way to it).
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// The backend the options ask for, with everything it plays and writes opened: a script that
// cannot be used or a recording that cannot be written stops the run before the window opens.
// `recorder`: the recording the backend writes, if any; `run_folder`: the folder a run plays in.
std::unique_ptr<platform::Backend> make_backend(
    platform::Machine& machine, const Options& o, platform::script::Recorder*& recorder,
    std::optional<platform::script::RunFolder>& run_folder, std::string& error) {
    platform::RepeatSettings repeat{true, o.repeat_delay, o.repeat_interval};
    std::optional<Script> script;
    if (!o.script.empty()) {
        auto loaded = platform::script::load_script(o.script);
        if (auto* message = std::get_if<std::string>(&loaded)) {
            error = *message;
            return nullptr;
        }
        script = std::get<Script>(std::move(loaded));
        if (!script->files.empty()) {
            try {
                run_folder.emplace(script->files);
            } catch (const std::runtime_error& e) {
                error = e.what();
                return nullptr;
            }
            machine.files.set_folder(run_folder->path());
        }
    }
    if (o.headless) {
        return std::make_unique<platform::headless::HeadlessBackend>(
            machine, script ? std::move(*script) : Script{}, repeat, o.time_limit);
    }
    using Form = platform::script::Recorder::Form;
    const bool run = !o.record_run.empty();
    const std::string& record = run ? o.record_run : o.record;
    try {
        const platform::OpenLiveBackend open = platform::find_live_backend();
        if (!o.script.empty() && !record.empty() && same_file(o.script, record)) {
            error = (run ? "--record-run " : "--record ") + record +
                    " would write over the script it plays";
            return nullptr;
        }
        platform::LiveSession session{std::move(script), repeat, nullptr, o.time_limit};
        if (!record.empty()) {
            session.recorder = std::make_unique<platform::script::Recorder>(
                record, run ? Form::run : Form::script);
            recorder = session.recorder.get();
        }
        if (run) {
            machine.files.on_use([&files = machine.files, recorder](const std::string& name) {
                recorder->use(name, files);
            });
        }
        return open(machine, platform::WindowOptions{o.fullscreen, o.scale, o.integer},
                    std::move(session));
    } catch (const std::runtime_error& e) {
        error = e.what();
        return nullptr;
    }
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
    machine.files.set_data_dirs(platform::shipped_data_dirs(VOLTRIM_DATA_DIR));
    machine.mouse.set_installed(!options.no_mouse);
    machine.state_json = game_state_json;

    std::string error;
    platform::script::Recorder* recorder = nullptr;
    // Made before the backend and removed after it, when the run is over.
    std::optional<platform::script::RunFolder> run_folder;
    std::unique_ptr<platform::Backend> backend =
        make_backend(machine, options, recorder, run_folder, error);
    if (!backend) return fail(error);
    machine.attach(*backend);

    int status = 0;
    try {
        voltrim_main();
    } catch (const platform::RunEnded& ended) {
        status = ended.status;
    }
    // A session whose recording was lost fails, though the game itself ended well.
    if (recorder && !recorder->close() && status == 0) status = 1;
    backend.reset();
    run_folder.reset();  // the page's end comes before any destructor would run
    return platform::end_program(status);
}
