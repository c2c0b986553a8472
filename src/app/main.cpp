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
#include "app/kept.h"
#include "app/progress.h"
#include "app/user_dirs.h"
#include "frontend/frontend.h"
#include "game/state_dump.h"
#include "platform/headless/headless_backend.h"
#include "platform/host/open_live_backend.h"
#include "platform/pc/data_dirs.h"
#include "platform/pc/machine.h"
#include "platform/pc/printable_name.h"
#include "platform/script/recorder.h"
#include "platform/script/run_folder.h"
#include "platform/script/script.h"

namespace {

using namespace app;
using platform::script::Script;

// Exit status for a command line or a script that cannot be used; nothing has run then.
constexpr int usage_error = 2;

int fail(const std::string& message, int status = usage_error) {
    std::fprintf(stderr, "voltrim: %s\n", message.c_str());
    return status;
}

// Whether two names are one file (the same name, links to it, another way to it).
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// The backend the options ask for, with everything it plays and writes opened: a script that
// cannot be used or a recording that cannot be written stops the run before the window opens.
// What a person's window keeps: opened as the settings file says where the options leave it open
// (no file: nothing kept), and the file written again when the window closes.
platform::KeptWindow keep_window(const std::optional<std::filesystem::path>& settings,
                                 const Options& o, platform::WindowOptions& window) {
    platform::KeptWindow keep;
    if (!settings) return keep;
    const WindowSettings kept = read_window_settings(*settings);
    if (!o.fullscreen) window.fullscreen = kept.fullscreen.value_or(false);
    if (!o.integer) window.integer = kept.integer.value_or(false);
    keep.width = kept.width.value_or(0);
    keep.height = kept.height.value_or(0);
    keep.on_close = [file = *settings, integer = window.integer](const platform::WindowState& s) {
        write_window_settings(file, WindowSettings{s.width, s.height, s.fullscreen, integer});
    };
    return keep;
}

// `recorder`: the recording the backend writes, if any; `run_folder`: the folder a run plays in;
// `settings`: the window's settings file, when the run keeps them; `status`: the exit status of a
// failure.
std::unique_ptr<platform::Backend> make_backend(
    platform::Machine& machine, const Options& o, platform::script::Recorder*& recorder,
    std::optional<platform::script::RunFolder>& run_folder,
    const std::optional<std::filesystem::path>& settings, std::string& error, int& status) {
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
            error = (run ? "--record-run " : "--record ") + platform::printable_name(record) +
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
        platform::WindowOptions window{o.fullscreen, o.scale, o.integer};
        platform::KeptWindow keep = keep_window(settings, o, window);
        return open(machine, window, std::move(session), std::move(keep));
    } catch (const platform::NoDisplay& e) {
        error = e.what();
        status = 1;  // the command line was good; the machine has no display
        return nullptr;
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
    Options options = std::get<Options>(parsed);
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
    // Shipped files are read from the installed data, or from the checkout's data/ when the
    // program runs from its build tree.
    machine.files.set_data_dirs(platform::shipped_data_dirs(VOLTRIM_DATA_DIR));
    machine.mouse.set_installed(!options.no_mouse);
    const auto folder = player_folder(options, platform::in_build_tree());
    if (folder) {
        // The run starts in the player's folder: the editor's levels, the external levels and the
        // screenshots are there. The files named on the command line stay where they were named.
        for (std::string* name : {&options.script, &options.record, &options.record_run}) {
            if (!name->empty()) *name = std::filesystem::absolute(*name).string();
        }
        if (auto problem = enter_folder(*folder)) {
            std::fprintf(stderr, "voltrim: %s\n", problem->c_str());
            return 1;
        }
        machine.files.set_user_folder(true);
    }
    machine.state_json = game_state_json;
    // A person's game keeps the window's settings and how far the player got.
    const bool keeps = keeps_players_files(options, folder.has_value());
    std::optional<std::filesystem::path> settings;
    if (keeps && !options.no_config && !user_config_folder().empty()) {
        settings = user_config_folder() / "settings";
    }
    std::optional<Progress> progress;
    if (keeps) {
        progress.emplace(std::filesystem::absolute("progress"));
        if (!options.first_level) progress->start_there();
        machine.on_level_finished = [&progress] { progress->reached(); };
    }

    std::string error;
    int failure = usage_error;
    platform::script::Recorder* recorder = nullptr;
    // Made before the backend and removed after it, when the run is over.
    std::optional<platform::script::RunFolder> run_folder;
    std::unique_ptr<platform::Backend> backend =
        make_backend(machine, options, recorder, run_folder, settings, error, failure);
    if (!backend) return fail(error, failure);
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
