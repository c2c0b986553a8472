/*
 * Writes palette entries one at a time or all 256 at once, then compares them with the getters'
 * results and with the DAC state of the emulated machine. Reading the DAC directly catches a
 * setter and getter that share the same mistake, such as swapped channels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/machine.h"
#include "support/fixture.h"
#include "video/pal256.h"

namespace {

class Pal256 : public vtest::MachineTest {
protected:
    platform::Rgb6 dac(int i) { return machine().video.dac(static_cast<uint8_t>(i)); }
};

TEST_F(Pal256, EntryWrittenIsReadBack) {
    const uint8_t cases[][4] = {{0, 0, 0, 0}, {7, 63, 0, 31}, {200, 1, 2, 3}, {255, 63, 63, 63}};
    for (const auto& c : cases) {
        setpaletteatt(c[0], c[1], c[2], c[3]);
        // 99 exceeds the six-bit maximum of 63, so an output the getter leaves untouched cannot
        // match.
        uint8_t r = 99, g = 99, b = 99;
        getpaletteatt(c[0], &r, &g, &b);
        EXPECT_EQ(r, c[1]) << int(c[0]);
        EXPECT_EQ(g, c[2]) << int(c[0]);
        EXPECT_EQ(b, c[3]) << int(c[0]);
    }
}

// The neighbours are compared with the default palette, so nothing may change entries 9 and 11
// beforehand.
TEST_F(Pal256, EntriesBesideTheOneWrittenAreKept) {
    setpaletteatt(10, 5, 6, 7);
    EXPECT_EQ(dac(9).r, platform::Video::default_palette()[9].r);
    EXPECT_EQ(dac(11).b, platform::Video::default_palette()[11].b);
    EXPECT_EQ(dac(10).g, 6);
}

TEST_F(Pal256, WholePaletteGoesThroughTheAutoIncrement) {
    std::vector<RGBUnit> pal(256);
    for (int i = 0; i < 256; ++i) {
        // The channels differ for most entries, which exposes a slip in order: entry 100 becomes
        // 36, 25, 27.
        pal[i] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i >> 2) & 63), static_cast<uint8_t>(63 - (i & 63))};
    }
    setpalette256(pal.data());
    for (int i : {0, 1, 100, 255}) {
        EXPECT_EQ(dac(i).r, pal[i].red) << i;
        EXPECT_EQ(dac(i).g, pal[i].green) << i;
        EXPECT_EQ(dac(i).b, pal[i].blue) << i;
    }
    std::vector<RGBUnit> back(256, RGBUnit{99, 99, 99});
    getpalette256(back.data());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(back[i].red, pal[i].red) << i;
        EXPECT_EQ(back[i].green, pal[i].green) << i;
        EXPECT_EQ(back[i].blue, pal[i].blue) << i;
    }
}

TEST_F(Pal256, ValuesAboveSixBitsAreCutByTheDac) {
    // The low six bits are kept, not clamped: 64 becomes 0, where clamping would give 63.
    setpaletteatt(3, 64, 127, 255);
    uint8_t r, g, b;
    getpaletteatt(3, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 63);
    EXPECT_EQ(b, 63);
}

}  // namespace
