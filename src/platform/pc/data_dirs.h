// Where a program finds the shipped data files that the current directory lacks: the installed
// data directory, and for a program run from its build tree also the checkout's data/, which the
// build names in a file `voltrim-data-dir` beside its programs. An installed program has no such
// file beside it, so it carries no path of the machine it was built on.
#pragma once
#include <string>
#include <vector>

namespace platform {

std::vector<std::string> shipped_data_dirs(const std::string& installed);

}  // namespace platform
