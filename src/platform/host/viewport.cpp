#include "platform/host/viewport.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int screen_w = 320, screen_h = 200;  // the mouse always speaks in these pixels
constexpr int window_margin = 48;  // left of the desktop around a window at its opening size

// How far a width:height is from 4:3, on a scale where too wide and too tall weigh alike.
double aspect_error(int w, int h) {
    return std::fabs(std::log(static_cast<double>(w) * 3.0 / (static_cast<double>(h) * 4.0)));
}

}  // namespace

Layout layout_for(int out_w, int out_h, int src_w, int src_h, bool integer) {
    Layout layout;
    if (integer) {
        const int max_kx = std::max(1, out_w / src_w), max_ky = std::max(1, out_h / src_h);
        double best = 1e9;
        for (int kx = 1; kx <= max_kx; ++kx) {
            for (int ky = 1; ky <= max_ky; ++ky) {
                const double err = aspect_error(src_w * kx, src_h * ky);
                const bool larger = kx * ky > layout.kx * layout.ky;
                if (err < best - 1e-9 || (err < best + 1e-9 && larger)) {
                    best = err;
                    layout.kx = kx;
                    layout.ky = ky;
                }
            }
        }
        layout.picture.w = src_w * layout.kx;
        layout.picture.h = src_h * layout.ky;
    } else {
        if (out_w * 3 <= out_h * 4) {
            layout.picture.w = out_w;
            layout.picture.h = out_w * 3 / 4;
        } else {
            layout.picture.h = out_h;
            layout.picture.w = out_h * 4 / 3;
        }
        // Nearest neighbour up to the first whole multiple at least as large as the picture,
        // then smoothly down: every edge of the screen's pixels stays within one pixel of the
        // picture, where a smooth step up from a smaller multiple spreads it over several (the
        // 720-wide text screen at 1x on a picture 975 wide, say).
        layout.kx = std::max(1, (layout.picture.w + src_w - 1) / src_w);
        layout.ky = std::max(1, (layout.picture.h + src_h - 1) / src_h);
    }
    layout.picture.x = (out_w - layout.picture.w) / 2;
    layout.picture.y = (out_h - layout.picture.h) / 2;
    return layout;
}

Size default_window_size(int desktop_w, int desktop_h) {
    const int k = std::min((desktop_w - window_margin) / 320, (desktop_h - window_margin) / 240);
    const int fits = std::clamp(k, 1, largest_window / 320);
    return {320 * fits, 240 * fits};
}

Point pointer_to_screen(const Layout& layout, double out_x, double out_y) {
    const Rect& p = layout.picture;
    if (p.w <= 0 || p.h <= 0) {
        return {};
    }
    const int x = static_cast<int>(std::floor((out_x - p.x) * screen_w / p.w));
    const int y = static_cast<int>(std::floor((out_y - p.y) * screen_h / p.h));
    return {std::clamp(x, 0, screen_w - 1), std::clamp(y, 0, screen_h - 1)};
}

bool on_picture(const Layout& layout, double out_x, double out_y) {
    const Rect& p = layout.picture;
    return out_x >= p.x && out_x < p.x + p.w && out_y >= p.y && out_y < p.y + p.h;
}

}  // namespace platform
