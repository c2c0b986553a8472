/*
 * Renders the PC's screen, fits it to the stage element, and hands the page RGBA pixels only when
 * the picture or its sizes differ from what was shown last. Pointer places go the other way, from
 * the canvas's CSS pixels to screen pixels. The constructor has the page find the canvas before
 * either method needs it.
 */
#include "platform/web/display.h"

#include <emscripten/html5.h>


#include "platform/pc/screen_image.h"

extern "C" {
// web_page.js
void voltrim_web_find_canvas();
void voltrim_web_show(const uint8_t* rgba, int w, int h, int canvas_w, int canvas_h,
                      double css_w, double css_h);
}

namespace platform::web {

namespace {

constexpr const char* stage_target = "!stage";  // the element holding the canvas

}  // namespace

Display::Display() { voltrim_web_find_canvas(); }

void Display::show(const Video& video, const Console& console, bool cursor_on) {
    Image image = render_screen(video, console, cursor_on);
    double stage_w = 0, stage_h = 0;
    emscripten_get_element_css_size(stage_target, &stage_w, &stage_h);
    const double ratio = emscripten_get_device_pixel_ratio();
    // The stage is measured in CSS pixels but laid out in device pixels: 800 wide at a ratio of
    // 1.5 becomes 1200.
    const Layout layout = layout_for(static_cast<int>(stage_w * ratio),
                                     static_cast<int>(stage_h * ratio), image.width,
                                     image.height, false);
    // Read now, because the next statement moves the image away.
    const int width = image.width, height = image.height;
    Shown now{std::move(image), width * layout.kx, height * layout.ky, layout.picture.w / ratio,
              layout.picture.h / ratio};
    if (now == shown_) return;
    shown_ = std::move(now);
    to_rgba(shown_.picture, width, height, rgba_);
    voltrim_web_show(rgba_.data(), width, height, shown_.canvas_w, shown_.canvas_h, shown_.css_w,
                     shown_.css_h);
}

Point Display::to_screen(double x, double y) const {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_target, &w, &h);
    return pointer_to_screen(Layout{1, 1, Rect{0, 0, static_cast<int>(w), static_cast<int>(h)}},
                             x, y);
}

}  // namespace platform::web
