/*
 * Builds the ordered list of folders that may hold shipped data, keeping only the first of any
 * that repeat. The build-tree check and the "share" folder both start from the program's path,
 * which the kernel supplies; the shorter overload gathers that path and the environment, then
 * hands them to the longer one. No folder is tested for existence, so a listed one may be absent.
 */
#include "platform/pc/data_dirs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

fs::path running_program() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program;
}

// The checkout a build tree's program names beside itself; empty for an installed program.
std::string checkout_data(const fs::path& program) {
    if (program.empty()) return {};
    // If the file is absent, getline stores nothing and the empty result means "not a build tree".
    std::ifstream named(program.parent_path() / "voltrim-data-dir");
    std::string checkout;
    std::getline(named, checkout);
    return checkout;
}

}  // namespace

std::vector<std::string> shipped_data_dirs(const std::string& installed, const fs::path& program,
                                           const char* xdg_data_dirs) {
    std::vector<std::string> dirs;
    const auto add = [&dirs](const fs::path& dir) {
        // Only absolute folders: a relative one would depend on where the game was started.
        if (!dir.is_absolute()) return;
        // Normalised before comparing, so "/usr/share/./voltrim" and "/usr/share/voltrim" count as
        // one.
        const std::string name = dir.lexically_normal().string();
        if (std::find(dirs.begin(), dirs.end(), name) == dirs.end()) dirs.push_back(name);
    };
    if (const std::string checkout = checkout_data(program); !checkout.empty()) add(checkout);
    // A program at /opt/v/bin/game gives /opt/v/share/voltrim.
    if (!program.empty()) add(program.parent_path().parent_path() / "share" / "voltrim");
    add(installed);
    std::string_view list = xdg_data_dirs && *xdg_data_dirs ? xdg_data_dirs
                                                              : "/usr/local/share/:/usr/share/";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty()) add(fs::path(entry) / "voltrim");
        // "/a::/b" gives /a/voltrim and /b/voltrim, the empty entry being skipped.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return dirs;
}

std::vector<std::string> shipped_data_dirs(const std::string& installed) {
    return shipped_data_dirs(installed, running_program(), std::getenv("XDG_DATA_DIRS"));
}

bool in_build_tree() { return !checkout_data(running_program()).empty(); }

}  // namespace platform
