#include "platform/pc/data_dirs.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

std::vector<std::string> shipped_data_dirs(const std::string& installed) {
    std::vector<std::string> dirs{installed};
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return dirs;
    std::ifstream named(program.parent_path() / "voltrim-data-dir");
    std::string checkout;
    if (std::getline(named, checkout) && !checkout.empty()) dirs.push_back(checkout);
    return dirs;
}

}  // namespace platform
