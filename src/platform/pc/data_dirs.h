// Where a program finds the shipped data files: beside the program (<bindir>/../share/voltrim, so
// an install moved to another prefix or a package unpacked elsewhere still finds its data), the
// data directory the build was configured for, then voltrim/ in each of XDG_DATA_DIRS. A program
// run from its build tree looks in the checkout's data/ first, which the build names in a file
// `voltrim-data-dir` beside its programs; an installed program has no such file, so it carries no
// path of the machine it was built on.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The folders of the running program, in the order they are looked in.
std::vector<std::string> shipped_data_dirs(const std::string& installed);
// The same for a program at `program`, with `xdg_data_dirs` as the environment holds it (null:
// unset, which means /usr/local/share:/usr/share).
std::vector<std::string> shipped_data_dirs(const std::string& installed,
                                           const std::filesystem::path& program,
                                           const char* xdg_data_dirs);

// Whether the running program is one of a build tree's.
bool in_build_tree();

}  // namespace platform
