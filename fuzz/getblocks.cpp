// The block-picture loader on a "blocks.dat" holding the input: the characters go into the
// pictures in order as they stand, and the pixels after a short file's end keep what they held.
// Then every picture is drawn in both styles at the screen's corners and edges.
#include <cstring>

#include "fuzz_support.h"
#include "level/level.h"
#include "video/graph.h"

namespace {
constexpr uint8_t untouched = 0xEE;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enter_scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    platform::MachineScope scope;
    fuzz::write_file("blocks.dat", data, size);
    std::memset(blpics, untouched, sizeof blpics);

    getblocks();

    const auto pixels = fuzz::extracted(data, size, sizeof blpics);
    const uint8_t* got = &blpics[0][0][0];
    for (std::size_t i = 0; i < sizeof blpics; i++) {
        const uint8_t want = i < pixels.size() ? pixels[i] : untouched;
        fuzz::check(got[i] == want, "a picture pixel that is not the file's character");
    }

    initgraph();
    const int16_t places[][2] = {{0, 0}, {310, 190}, {17, -3}, {-9, 195}, {315, -9}};
    for (uint8_t pic = 0; pic < BLOCKTYPES; pic++)
        for (const auto& p : places) {
            drawblock(pic, p[0], p[1], 0);
            drawblock(pic, p[0], p[1], 1);
        }
    return 0;
}
