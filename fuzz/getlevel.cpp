// The game's level loader on a file holding the input: every cell ends up a block type 0 ... 24,
// the one the file's letter names or empty, and the player stands at the last start marker.
#include <cstring>

#include "fuzz_support.h"
#include "level/level.h"
#include "player/sbdr.h"

namespace {
constexpr float untouched_x = 1234.5f, untouched_y = -77.25f;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enter_scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    platform::MachineScope scope;
    fuzz::write_file("fuzz.lvd", data, size);
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) block[row][col] = static_cast<uint8_t>((row + col) % BLOCKTYPES);
    sb.x = untouched_x;
    sb.y = untouched_y;

    getlevel("fuzz.lvd");

    const auto cells = fuzz::level_cells(data, size);
    float want_x = untouched_x, want_y = untouched_y;
    for (int i = 0; i < ROWS * COLS; i++) {
        const int row = i / COLS, col = i % COLS;
        const uint8_t want = cells[i];
        fuzz::check(block[row][col] < BLOCKTYPES, "a cell outside 0 ... 24");
        fuzz::check(block[row][col] == want, "a cell that is not its letter (or empty)");
        if (want == START) {
            want_x = static_cast<float>(10 * col);
            want_y = static_cast<float>(10 * row - 1);
        }
    }
    fuzz::check(sb.x == want_x && sb.y == want_y, "the player is not at the last start marker");
    return 0;
}
