// The editor's loader: a name typed through the console's line input (with keys typed and erased
// on the way), then the file of that name read into the grid. Every cell ends up a block type
// 0 ... 24, the player is never moved, and a name that cannot be opened leaves the grid alone.
//
// Input: byte 0 chooses what "fz.lvx" is and how the name is typed, the rest is the file.
#include <cstring>

#include "fuzz_support.h"
#include "editor/editor.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "video/graph.h"

namespace {

constexpr uint16_t backspace = 0x0E08, left_arrow = 0x4B00, up_arrow = 0x4800;

uint16_t typed(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enter_scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const uint8_t how = data[0];
    const bool present = how & 1, directory = how & 2;
    const int junk = (how >> 2) & 7;       // characters typed and erased again
    const bool arrow_erase = how & 0x20;  // erased with the left arrow instead of Backspace
    const bool long_name = how & 0x40;    // "fz" then a tail past the eighth character

    std::error_code ec;
    std::filesystem::remove_all("fz.lvx", ec);
    if (directory) {
        std::filesystem::create_directory("fz.lvx");
    } else if (present) {
        fuzz::write_file("fz.lvx", data + 1, size - 1);
    }

    // "fz", then the junk and its erasure; a long name is "fz" padded to eight, then more.
    std::deque<fuzz::Key> keys;
    keys.push_back({false, typed('f')});
    for (int i = 0; i < junk; i++) keys.push_back({false, typed(static_cast<char>('0' + i))});
    keys.push_back({false, up_arrow});  // an extended key the line input ignores
    for (int i = 0; i < junk; i++) keys.push_back({false, arrow_erase ? left_arrow : backspace});
    keys.push_back({false, typed('z')});
    std::string expected_name = "fz";
    if (long_name) {
        for (char c : std::string("zzzzzzqqq")) keys.push_back({false, typed(c)});
        expected_name = "fzzzzzzz";
    }

    platform::MachineScope scope;
    fuzz::KeyFeed feed(std::move(keys));
    platform::pc().attach(feed);
    reset_player_globals();
    reset_level_globals();  // every picture colour 0
    initgraph();
    uint8_t before[ROWS][COLS];
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) before[row][col] = static_cast<uint8_t>((row * 3 + col) % BLOCKTYPES);
    std::memcpy(block, before, sizeof block);
    sb.x = 42.0f;
    sb.y = 17.0f;

    editload();

    fuzz::check(sb.x == 42.0f && sb.y == 17.0f, "the editor's loader moved the player");
    const bool loaded = present && !directory && expected_name == "fz";
    const auto cells = fuzz::level_cells(data + 1, size - 1);
    for (int i = 0; i < ROWS * COLS; i++) {
        const int row = i / COLS, col = i % COLS;
        fuzz::check(block[row][col] < BLOCKTYPES, "a cell outside 0 ... 24");
        const uint8_t want = loaded ? cells[i] : before[row][col];
        fuzz::check(block[row][col] == want, loaded ? "a cell that is not its letter (or empty)"
                                                    : "a load that could not open its file changed the grid");
    }
    // The repaint after the load, also after a failed open, removes the prompt and the typed name
    // (text rows 7 to 9): every picture is colour 0 here.
    const uint8_t* screen = platform::pc().video.memory();
    for (int i = 6 * 8 * 320; i < 9 * 8 * 320; i++)
        if (screen[i] != 0) fuzz::fail("the prompt stayed on the screen");
    std::filesystem::remove_all("fz.lvx", ec);
    return 0;
}
