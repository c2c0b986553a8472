#include "platform/pc/screen_image.h"

#if VOLTRIM_HAVE_PNG
#include <png.h>
#endif

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/pc/console.h"
#include "platform/pc/fonts.h"
#include "platform/pc/video.h"

namespace platform {

namespace {

constexpr int cell_w = 9, cell_h = text_cell_height;
static_assert(text_width == Video::text_cols * cell_w && text_height == Video::text_rows * cell_h);
constexpr int cursor_rows[] = {13, 14};
constexpr std::size_t text_row_bytes = std::size_t{text_width} * cell_h * 3;

Image render_graphics(const Video& video) {
    Image img{Video::width, Video::height, {}};
    img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
    // Each DAC entry widened once, not once per pixel: the window converts every changed frame.
    uint8_t colours[256][4] = {};
    for (int i = 0; i < 256; ++i) {
        const Rgb6 c = video.dac(static_cast<uint8_t>(i));
        colours[i][0] = widen6(c.r);
        colours[i][1] = widen6(c.g);
        colours[i][2] = widen6(c.b);
    }
    const uint8_t* mem = video.memory();
    uint8_t* out = img.rgb.data();
    // Four bytes stored a pixel, the fourth overwritten by the next one: quicker than three.
    constexpr int last = Video::width * Video::height - 1;
    for (int i = 0; i < last; ++i, out += 3) {
        std::memcpy(out, colours[mem[i]], 4);
    }
    std::memcpy(out, colours[mem[last]], 3);
    return img;
}

Image render_text(const Video& video, const Console& console, bool cursor_on) {
    Image img{text_width, text_height, {}};
    img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
    for (int row = 0; row < Video::text_rows; ++row) {
        render_text_row(video, console, cursor_on, row,
                        &img.rgb[static_cast<std::size_t>(row) * text_row_bytes]);
    }
    return img;
}

}  // namespace

uint8_t widen6(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

void render_text_row(const Video& video, const Console& console, bool cursor_on, int row,
                     uint8_t* rgb) {
    // The text mode shows the 16 colours of the attribute byte, not the DAC's 256.
    const auto& ega = Video::default_palette();
    for (int col = 0; col < Video::text_cols; ++col) {
        const TextCell& cell = video.text(col, row);
        const Rgb6 fg6 = ega[cell.attr & 15], bg6 = ega[(cell.attr >> 4) & 7];
        // Indexed by a pixel's bit: no branch on the glyph's pixels. Four bytes stored a pixel,
        // the fourth overwritten by the next one: quicker than three. The last pixel of a picture
        // row is stored as three, since what follows it was drawn already.
        const uint8_t colour[2][4] = {{widen6(bg6.r), widen6(bg6.g), widen6(bg6.b), 0},
                                      {widen6(fg6.r), widen6(fg6.g), widen6(fg6.b), 0}};
        const uint8_t* glyph = glyph16(cell.ch);
        // Line-drawing characters continue into the ninth column; the rest leave it blank.
        const bool line_char = cell.ch >= 0xC0 && cell.ch <= 0xDF;
        const bool row_end = col == Video::text_cols - 1;
        for (int y = 0; y < cell_h; ++y) {
            uint8_t* p = rgb + (static_cast<std::size_t>(y) * text_width + col * cell_w) * 3;
            // The nine columns' bits, the first column highest.
            const unsigned bits = (glyph[y] << 1u) | (line_char ? glyph[y] & 1u : 0u);
            for (int x = 0; x < cell_w - 1; ++x, p += 3) {
                std::memcpy(p, colour[(bits >> (cell_w - 1 - x)) & 1u], 4);
            }
            std::memcpy(p, colour[bits & 1u], row_end ? 3 : 4);
        }
    }
    if (cursor_on && console.cursor_visible() && console.cursor_row() - 1 == row) {
        const int col = console.cursor_col() - 1;
        const Rgb6 c = ega[video.text(col, row).attr & 15];
        const uint8_t fg[3] = {widen6(c.r), widen6(c.g), widen6(c.b)};
        for (int y : cursor_rows) {
            uint8_t* p = rgb + (static_cast<std::size_t>(y) * text_width + col * cell_w) * 3;
            for (int x = 0; x < cell_w; ++x, p += 3) std::memcpy(p, fg, 3);
        }
    }
}

void to_rgba(const Image& image, int width, int height, std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
        uint8_t* to = &rgba[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, from += 3, to += 4) {
            std::memcpy(to, from, 3);
            to[3] = 255;
        }
    }
}

Image render_screen(const Video& video, const Console& console, bool cursor_on) {
    return video.mode() == Video::graphics_mode ? render_graphics(video)
                                                : render_text(video, console, cursor_on);
}

#if VOLTRIM_HAVE_PNG
bool write_png(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, &image.rgb[static_cast<std::size_t>(y) * image.width * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file.release()) == 0;
}
#endif

}  // namespace platform
