// The sprite loader on a "voltrim.dat" holding the input: every pixel of every frame ends up
// 0 ... 9, the digit the file holds there or transparent. Then every frame is drawn and erased
// facing both ways at and beyond the screen's edges.
#include <cstring>

#include "fuzz_support.h"
#include "player/sbdr.h"
#include "video/graph.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enter_scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    platform::MachineScope scope;
    fuzz::write_file("voltrim.dat", data, size);
    std::memset(sb.chars, 0xEE, sizeof sb.chars);

    sb.getimages();

    const auto digits = fuzz::extracted(data, size, sizeof sb.chars);
    const uint8_t* got = &sb.chars[0][0][0];
    for (std::size_t i = 0; i < sizeof sb.chars; i++) {
        fuzz::check(got[i] <= 9, "a sprite pixel outside 0 ... 9");
        const uint8_t c = i < digits.size() ? digits[i] : '0';
        const uint8_t want = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
        fuzz::check(got[i] == want, "a sprite pixel that is not the file's digit (or transparent)");
    }

    initgraph();
    const int16_t places[][2] = {{0, 0}, {310, 190}, {-5, -5}, {316, 196}, {-32768, 32767}};
    for (uint8_t pic = 0; pic < 11; pic++)
        for (const auto& p : places) {
            sb.drawr(pic, p[0], p[1]);
            sb.drawl(pic, p[0], p[1]);
            sb.delr(pic, p[0], p[1]);
            sb.dell(pic, p[0], p[1]);
        }
    return 0;
}
