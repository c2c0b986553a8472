// A picture of a level: as a player sees it when the level starts, or as the editor shows it.
#include "platform/pc/screen_image.h"
#include "tools/picture.h"
#include "tools/tools.h"

namespace tools {
namespace {

// Nearest-pixel enlargement: with n = 3, output columns 0 to 2 read input column 0 and column 3
// reads column 1. n must be at least 1, since it divides; draw_level calls this only above 1.
platform::Image scaled(const platform::Image& in, int n) {
    platform::Image out;
    out.width = in.width * n;
    out.height = in.height * n;
    // Widened before multiplying, so that the byte count of a large picture is not worked out in
    // int.
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3 + c] =
                    in.rgb[(static_cast<std::size_t>(y / n) * in.width + x / n) * 3 + c];
    return out;
}

}  // namespace

std::optional<platform::Image> draw_level(const std::string& level, const RenderOptions& options) {
    platform::Image image = level_picture(level.c_str(), {options.editor, options.marked, options.grid});
    if (image.rgb.empty()) return std::nullopt;
    return options.scale > 1 ? scaled(image, options.scale) : image;
}

// The marked cells and the grid are handed on as pointers into reach, which therefore has to live
// until draw_level returns.
std::optional<platform::Image> explain_picture(const std::string& level, const SolveOptions& options, int scale) {
    std::optional<LevelReach> reach = reach_level(level, options);
    if (!reach) return std::nullopt;
    RenderOptions render;
    render.scale = scale;
    render.marked = &reach->here.cells;
    // Where the exit that counts is out of reach in the fall-through level, its picture.
    if (reach->below && (options.require_fall || !reach->here.exit)) {
        // Marks and grid change together, as these cells belong to the fall-through level's grid.
        render.marked = &reach->below->cells;
        render.grid = &reach->below_grid;
    }
    return draw_level(level, render);
}

#if VOLTRIM_HAVE_PNG
bool render_level(const std::string& level, const std::string& png, const RenderOptions& options) {
    std::optional<platform::Image> image = draw_level(level, options);
    // Without a picture write_png is not called; either failure gives the same false.
    return image && platform::write_png(png, *image);
}

bool explain_level(const std::string& level, const std::string& png, const SolveOptions& options, int scale) {
    std::optional<platform::Image> image = explain_picture(level, options, scale);
    return image && platform::write_png(png, *image);
}
#endif

}  // namespace tools
