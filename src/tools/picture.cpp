#include "tools/picture.h"

#include <cmath>
#include <cstring>

#include "level/level.h"
#include "platform/pc/machine.h"
#include "player/sbdr.h"
#include "video/graph.h"

namespace tools {
namespace {

// The game's grid, block pictures and player, put back as they were when the picture is done.
class KeepGame {
public:
    KeepGame() : sb_(sb) {
        std::memcpy(block_, block, sizeof block);
        std::memcpy(blpics_, blpics, sizeof blpics);
    }
    ~KeepGame() {
        sb = sb_;
        std::memcpy(block, block_, sizeof block);
        std::memcpy(blpics, blpics_, sizeof blpics);
    }
    KeepGame(const KeepGame&) = delete;
    KeepGame& operator=(const KeepGame&) = delete;

private:
    sbdr sb_;
    uint8_t block_[ROWS][COLS];
    uint8_t blpics_[BLOCKTYPES][10][10];
};

}  // namespace

platform::Image level_picture(const char* level, const PictureOptions& options) {
    // A PC of its own, which finds the level where the one in use does (and tells nobody).
    const platform::FileSystem& files = platform::pc().files;
    platform::MachineScope scope;
    scope.machine().files.find_as(files);
    if (level && !platform::TextReader(level).is_open()) return {};
    const KeepGame keep;
    // The pictures as the game reads them at its start, also before it has (the page's intro).
    sb.getimages();
    getblocks();
    initgraph();
    gamepal();
    std::memset(block, 0, sizeof block);
    sb.reset();
    if (level) getlevel(level);
    if (options.grid) std::memcpy(block, options.grid->data(), options.grid->size());
    if (options.editor) {
        editpal();
        showlevel(1);
    } else {
        // The first frame of a game: the player facing left at its start, the blocks over it.
        if (!options.grid) sb.drawl(0, static_cast<int16_t>(std::trunc(sb.x)), static_cast<int16_t>(std::trunc(sb.y)));
        showlevel(0);
    }
    const platform::Machine& pc = scope.machine();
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
    return image;
}

}  // namespace tools
