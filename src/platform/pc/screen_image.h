// The screen as a person sees it, as 8-bit RGB: 320 x 200 through the DAC in graphics mode
// (6-bit values widened as (v * 255 + 31) / 63), or the text buffer drawn with the 8 x 16 font in
// 9 x 16 cells (720 x 400) in text mode. Shared by the headless shots, the window, the page and the tools.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Video;
class Console;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, row-major
    bool operator==(const Image&) const = default;
};

// The part `width` x `height` from the top-left corner of `image` as opaque RGBA, 4 bytes a
// pixel, into `rgba` (made that size): what a browser's canvas takes.
void to_rgba(const Image& image, int width, int height, std::vector<uint8_t>& rgba);

uint8_t widen6(uint8_t v);

// The text screen's picture: 80 x 25 cells of 9 x 16 pixels.
constexpr int text_width = 720, text_height = 400, text_cell_height = 16;

// Text row `row` (0-based) as render_screen draws it: text_cell_height picture rows of
// text_width pixels into `rgb`, 3 bytes a pixel, the cursor included when it is on that row.
void render_text_row(const Video& video, const Console& console, bool cursor_on, int row,
                     uint8_t* rgb);

// `cursor_on`: draw the text cursor (when the console shows it) in this blink phase.
Image render_screen(const Video& video, const Console& console, bool cursor_on);

#if VOLTRIM_HAVE_PNG
// Writes an RGB image as PNG; false when the file cannot be written.
bool write_png(const std::string& path, const Image& image);
#endif

}  // namespace platform
