// Game frames on any level with any arrow keys: the level file is the input's tail, its head
// says which arrows are held in each frame. After every frame the player is on the screen within
// one frame's step (move() holds x to 0 ... 310 before its last step of at most 2.1 pixels, or a
// wall's pixel), its numbers are finite, every cell holds a block type and ext is one of its four.
// A fall goes on in the fall-through level (none here: an empty one), as the game does.
//
// Input: byte 0 the number k of key bytes, then k bytes (bits 0 ... 3: left, right, up, down;
// each byte held for 4 frames), then the level file.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "game/game.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "video/graph.h"

namespace {

bool on_screen() {
    return std::isfinite(sb.x) && std::isfinite(sb.y) && std::isfinite(sb.dx) && std::isfinite(sb.dy) &&
           sb.x >= -2.11f && sb.x <= 312.11f && std::fabs(sb.dx) <= 2.11f;
}

void check_frame() {
    fuzz::check(on_screen(), "the player left the screen, or a number is not finite");
    fuzz::check(ext <= 3, "ext outside 0 ... 3");
    for (const auto& row : block)
        for (uint8_t cell : row) fuzz::check(cell < BLOCKTYPES, "a cell outside 0 ... 24");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enter_scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t keys = std::min<std::size_t>(data[0], size - 1);
    const uint8_t* held = data + 1;
    fuzz::write_file("fuzz.lvd", held + keys, size - 1 - keys);

    platform::MachineScope scope;
    reset_input_globals();
    reset_level_globals();
    reset_player_globals();
    std::memset(sb.chars, 1, sizeof sb.chars);  // every frame fully drawn
    resetlevel();
    sb.reset();
    getlevel("fuzz.lvd");
    initgraph();

    uint8_t was = 0;
    for (std::size_t frame = 0; frame < 4 * keys && ext != 1 && ext != 3; frame++) {
        // The arrows as the keyboard handler sets them: on a press, and cleared on a release.
        const uint8_t now = held[frame / 4] & 15;
        uint8_t* flags[4] = {&left, &right, &up, &down};
        for (int k = 0; k < 4; k++)
            if (((now ^ was) >> k) & 1) *flags[k] = (now >> k) & 1;
        was = now;

        const uint8_t pic = choosepic();
        physics_frame();
        check_frame();
        const auto px = static_cast<int16_t>(static_cast<int32_t>(sb.x));
        const auto py = static_cast<int16_t>(static_cast<int32_t>(sb.y));
        if (lastmove != 0) {
            sb.drawr(pic, px, py);
        } else {
            sb.drawl(pic, px, py);
        }
        if (ext == 2) {
            fallthrough();
            check_frame();
        }
    }
    return 0;
}
