/*
 * Works out where a run keeps the player's files and moves the process there. The folder functions
 * only compute paths; enter_folder alone touches the disk. Two kinds of "nothing" must stay apart:
 * no value from player_folder means stay in the current folder, while an empty path means no home
 * was found, which enter_folder turns into a message.
 */
#include "app/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/pc/printable_name.h"

namespace fs = std::filesystem;

namespace app {
namespace {

fs::path home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    // Reached when HOME is unset or empty.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// $variable, or `fallback` under the home folder; with voltrim/ after it.
fs::path xdg_folder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && fs::path(v).is_absolute()) {
        return fs::path(v) / "voltrim";
    }
    const fs::path h = home();
    // Joining onto an empty home would give a relative path, and so a folder below the current
    // one.
    return h.empty() ? fs::path() : h / fallback / "voltrim";
}

}  // namespace

fs::path user_data_folder() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }
fs::path user_config_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

bool played_by_a_person(const Options& options) { return !options.headless && options.script.empty(); }

std::optional<fs::path> player_folder(const Options& options, bool in_build_tree) {
#ifdef __EMSCRIPTEN__
    // The page keeps the player's files in the browser's storage, in the folder it starts in.
    (void)options;
    (void)in_build_tree;
    return std::nullopt;
#endif
    // Tested first, so --dir also holds for scripts and build trees.
    if (!options.dir.empty()) return fs::path(options.dir);
    if (!played_by_a_person(options) || in_build_tree) return std::nullopt;
    return user_data_folder();
}

bool keeps_players_files(const Options& options, bool has_player_folder) {
#ifdef __EMSCRIPTEN__
    has_player_folder = true;  // the page's own folder
#endif
    // A script run with --dir has a folder, yet keeps nothing.
    return has_player_folder && played_by_a_person(options);
}

std::optional<std::string> enter_folder(const fs::path& folder) {
    if (folder.empty()) return "there is no home folder to keep the player's files in (HOME is unset)";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Skipped after a failure, so ec still holds the first error for the message.
    if (!ec) fs::current_path(folder, ec);
    if (ec) return "cannot use the folder " + platform::printable_name(folder.string()) + ": " + ec.message();
    return std::nullopt;
}

}  // namespace app
