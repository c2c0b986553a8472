/*
 * Picks a free file name, works out a 4:3 size, scales the screen with a Scaler of its own and
 * writes the result as a PNG. The steps share no state, so the caller carries the name, size and
 * image from one to the next.
 */
#include "platform/sdl/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/sdl/scaler.h"

namespace platform::sdl {

namespace {

constexpr Size smallest_shot{1280, 960};

}  // namespace

std::filesystem::path next_screenshot() {
    for (unsigned n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "voltrim%04u.png", n);
        const std::filesystem::path path(name);
        std::error_code ec;
        // The link itself is looked at, so a dangling symlink also counts as taken. An error other
        // than absence makes the name count as free instead of throwing.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            return path;
        }
    }
}

Size screenshot_size(int shown_w) {
    const int w = std::clamp(shown_w, smallest_shot.w, largest_window);
    // The height follows the clamped width, rounded down: 1366 gives 1024.
    return {w, w * 3 / 4};
}

Image scale_for_screenshot(const Image& screen, Size size) {
    Scaler scaler;
    scaler.configure(screen.width, screen.height,
                     layout_for(size.w, size.h, screen.width, screen.height, false), size.w,
                     size.h);
    for (int y = 0; y < screen.height; ++y) {
        const uint8_t* in = &screen.rgb[static_cast<std::size_t>(y) * screen.width * 3];
        uint32_t* row = scaler.row(y);
        for (int x = 0; x < screen.width; ++x, in += 3) {
            // Red goes in the low byte, and the unpacking below uses the same shifts; the scaler
            // treats the four bytes alike.
            row[x] = uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16;
        }
    }
    // The pixels start at zero, so whatever the picture does not cover comes out black.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(size.w) * size.h);
    scaler.draw(reinterpret_cast<uint8_t*>(pixels.data()), size.w * 4);
    Image out{size.w, size.h, std::vector<uint8_t>(pixels.size() * 3)};
    uint8_t* o = out.rgb.data();
    for (const uint32_t p : pixels) {
        *o++ = static_cast<uint8_t>(p);
        *o++ = static_cast<uint8_t>(p >> 8);
        *o++ = static_cast<uint8_t>(p >> 16);
    }
    return out;
}

bool save_screenshot(const std::filesystem::path& path, const Image& image) {
    if (!write_png(path.string(), image)) {
        std::fprintf(stderr, "voltrim: cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(stderr, "voltrim: screenshot %s\n", path.c_str());
    return true;
}

}  // namespace platform::sdl
