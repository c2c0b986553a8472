#include "platform/sdl/screenshot.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace platform::sdl {

std::filesystem::path next_screenshot() {
    for (unsigned n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "voltrim%04u.png", n);
        const std::filesystem::path path(name);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            return path;
        }
    }
}

void save_screenshot(const Image& image) {
    const std::string path = next_screenshot().string();
    if (write_png(path, image)) {
        std::fprintf(stderr, "voltrim: screenshot %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "voltrim: cannot write %s\n", path.c_str());
    }
}

}  // namespace platform::sdl
