// The page's pictures drawn by the game's own code (tools/picture.h): the editor's blocks for its
// palette and the levels of its list, in the editor's colours, as `voltrim-level render --editor`
// draws them. Each answer is RGBA, valid until the next call. The pictures may be asked for before
// the program runs (a run link's dialog, shown before the game starts).
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/data_dirs.h"
#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "tools/picture.h"

namespace {

std::vector<uint8_t> rgba;

// The block pictures are read where the running program reads them; with no program running, the
// machine of last resort finds the shipped files where the program will.
void find_shipped_files() {
    platform::FileSystem& files = platform::pc().files;
    if (files.data_dirs().empty()) files.set_data_dirs(platform::shipped_data_dirs(VOLTRIM_DATA_DIR));
}

// The part `w` x `h` from the top-left corner of `image`, as RGBA.
const uint8_t* rgba_of(const platform::Image& image, int w, int h) {
    platform::to_rgba(image, w, h, rgba);
    return rgba.data();
}

}  // namespace

// The 25 blocks a ... y side by side, 250 x 10 pixels, as the editor draws them.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* voltrim_web_block_pictures() {
    find_shipped_files();
    std::array<uint8_t, ROWS * COLS> grid{};
    for (int type = 0; type < BLOCKTYPES; ++type) grid[type] = static_cast<uint8_t>(type);
    const platform::Image image = tools::level_picture(nullptr, {true, nullptr, &grid});
    return rgba_of(image, 10 * BLOCKTYPES, 10);
}

// Where the page writes the name of the file whose picture it asks for next (at most 255 bytes
// of UTF-8 and a NUL).
extern "C" EMSCRIPTEN_KEEPALIVE char* voltrim_web_picture_file() {
    static char path[256];
    return path;
}

// The level in the file named at voltrim_web_picture_file, 320 x 200 pixels, as the editor shows
// it; null when the file cannot be read.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* voltrim_web_level_picture() {
    find_shipped_files();
    const platform::Image image = tools::level_picture(voltrim_web_picture_file(), {true, nullptr, nullptr});
    return image.rgb.empty() ? nullptr : rgba_of(image, image.width, image.height);
}

// The key that puts each of the blocks drawn by voltrim_web_block_pictures, in their order: the
// editor puts block type k for the key 'a' + k, the letter the level files give it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_block_keys() {
    static char keys[BLOCKTYPES + 1] = {};
    for (int type = 0; type < BLOCKTYPES; ++type) keys[type] = static_cast<char>('a' + type);
    return keys;
}
