// A picture of a level drawn by the game's own code, as a player sees it when the level starts or
// as the editor shows it, on a PC of its own: the game's grid, its player and the screen in use
// stay as they were, so a running game or editor (the page's level list and block palette) may
// ask for one. The block pictures and sprite frames are read as the game reads them.
#pragma once
#include <array>
#include <cstdint>

#include "level/level.h"
#include "platform/pc/screen_image.h"

namespace tools {

struct PictureOptions {
    bool editor = false;  // editor style: every cell painted, editor colours, no player
    const std::array<bool, ROWS * COLS>* marked = nullptr;   // cells to mark on the picture
    const std::array<uint8_t, ROWS * COLS>* grid = nullptr;  // these blocks, without the player
};

// The 320 x 200 picture of the level file `level` (or of options.grid, `level` then may be null);
// an empty image when the file cannot be read.
platform::Image level_picture(const char* level, const PictureOptions& options);

}  // namespace tools
