// A picture of a level: as a player sees it when the level starts, or as the editor shows it.
#include <cmath>
#include <cstring>

#include "level/level.h"
#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "player/sbdr.h"
#include "tools/tools.h"
#include "video/graph.h"

namespace tools {
namespace {

platform::Image scaled(const platform::Image& in, int n) {
    platform::Image out;
    out.width = in.width * n;
    out.height = in.height * n;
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
    if (!platform::TextReader(level.c_str()).is_open()) return std::nullopt;
    sb.getimages();
    getblocks();
    initgraph();
    gamepal();
    std::memset(block, 0, sizeof block);
    sb.reset();
    getlevel(level.c_str());
    if (options.grid) std::memcpy(block, options.grid->data(), options.grid->size());
    if (options.editor) {
        editpal();
        showlevel(1);
    } else {
        // The first frame of a game: the player facing left at its start, the blocks over it.
        if (!options.grid) sb.drawl(0, static_cast<int16_t>(std::trunc(sb.x)), static_cast<int16_t>(std::trunc(sb.y)));
        showlevel(0);
    }
    platform::Machine& pc = platform::pc();
    platform::Image image = platform::render_screen(pc.video, pc.console, false);
    if (options.marked) {
        // Marked cells tinted green: half their own colour, half the mark's.
        for (int i = 0; i < ROWS * COLS; ++i) {
            if (!(*options.marked)[i]) continue;
            for (int y = 10 * (i / COLS); y < 10 * (i / COLS) + 10; ++y)
                for (int x = 10 * (i % COLS); x < 10 * (i % COLS) + 10; ++x) {
                    uint8_t* px = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
                    px[0] = static_cast<uint8_t>(px[0] / 2);
                    px[1] = static_cast<uint8_t>(px[1] / 2 + 100);
                    px[2] = static_cast<uint8_t>(px[2] / 2 + 40);
                }
        }
    }
    return options.scale > 1 ? scaled(image, options.scale) : image;
}

std::optional<platform::Image> explain_picture(const std::string& level, const SolveOptions& options, int scale) {
    std::optional<LevelReach> reach = reach_level(level, options);
    if (!reach) return std::nullopt;
    RenderOptions render;
    render.scale = scale;
    render.marked = &reach->here.cells;
    // Where the exit that counts is out of reach in the fall-through level, its picture.
    if (reach->below && (options.require_fall || !reach->here.exit)) {
        render.marked = &reach->below->cells;
        render.grid = &reach->below_grid;
    }
    return draw_level(level, render);
}

#if VOLTRIM_HAVE_PNG
bool render_level(const std::string& level, const std::string& png, const RenderOptions& options) {
    std::optional<platform::Image> image = draw_level(level, options);
    return image && platform::write_png(png, *image);
}

bool explain_level(const std::string& level, const std::string& png, const SolveOptions& options, int scale) {
    std::optional<platform::Image> image = explain_picture(level, options, scale);
    return image && platform::write_png(png, *image);
}
#endif

}  // namespace tools
