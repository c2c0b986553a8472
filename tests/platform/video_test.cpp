/*
 * Checks the default palette against known entries, then drives the DAC through its ports as a
 * program would. Port 0x3C8 selects the entry to write, 0x3C7 the entry to read, and 0x3C9 carries
 * red, green and blue in turn, so the order of port accesses decides where a value lands. Further
 * tests cover what a mode set resets and which accesses move the generation counter.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

using platform::Rgb6;
using platform::Video;

// Comparisons here use EXPECT_TRUE(a == b) because this operator sits in the unnamed namespace,
// not beside Rgb6 in platform, so the templates behind EXPECT_EQ would not find it.
bool operator==(Rgb6 a, Rgb6 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct PaletteCase {
    int index;
    Rgb6 rgb;
};

// Entries of the adapter's power-on palette as programs have long relied on them.
const PaletteCase palette_cases[] = {
    {0, {0, 0, 0}},      {1, {0, 0, 42}},     {6, {42, 21, 0}},    {7, {42, 42, 42}},
    {8, {21, 21, 21}},   {15, {63, 63, 63}},  {16, {0, 0, 0}},     {23, {24, 24, 24}},
    {31, {63, 63, 63}},  {32, {0, 0, 63}},    {33, {16, 0, 63}},   {36, {63, 0, 63}},
    {40, {63, 0, 0}},    {44, {63, 63, 0}},   {48, {0, 63, 0}},    {52, {0, 63, 63}},
    {55, {0, 16, 63}},   {56, {31, 31, 63}},  {57, {39, 31, 63}},  {64, {63, 31, 31}},
    {80, {45, 45, 63}},  {103, {45, 49, 63}}, {104, {0, 0, 28}},   {128, {14, 14, 28}},
    {152, {20, 20, 28}}, {176, {0, 0, 16}},   {200, {8, 8, 16}},   {224, {11, 11, 16}},
    {247, {11, 12, 16}}, {248, {0, 0, 0}},    {255, {0, 0, 0}},
};

TEST(DefaultPalette, KnownEntries) {
    const auto& pal = Video::default_palette();
    for (const auto& c : palette_cases) {
        const Rgb6 got = pal[c.index];
        EXPECT_TRUE(got == c.rgb) << "entry " << c.index << " is " << int(got.r) << "," << int(got.g) << ","
                                  << int(got.b);
    }
}

// The nine rings fill entries 32 to 247, as 32 + 8 * 24 + 23 = 247. Within the first ring blue is
// at 32, red at 40 and green at 48; ring 3 starts at 32 + 3 * 24 = 104 with a darker blue. The set
// drops duplicates, so a repeated hue makes its size less than 24.
TEST(DefaultPalette, EachRingHas24DistinctHues) {
    const auto& pal = Video::default_palette();
    for (int ring = 0; ring < 9; ++ring) {
        std::set<std::tuple<int, int, int>> hues;
        for (int k = 0; k < 24; ++k) {
            const Rgb6 c = pal[32 + ring * 24 + k];
            hues.insert({c.r, c.g, c.b});
        }
        EXPECT_EQ(hues.size(), 24u) << "ring " << ring;
    }
}

class DacTest : public vtest::MachineTest {
protected:
    Video& video() { return machine().video; }
    void write_entry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
        video().out(0x3C8, index);
        video().out(0x3C9, r);
        video().out(0x3C9, g);
        video().out(0x3C9, b);
    }
    // Each read of 0x3C9 moves on to the next component, so the three reads must stay in this
    // order.
    Rgb6 read_entry(uint8_t index) {
        video().out(0x3C7, index);
        Rgb6 c;
        c.r = video().in(0x3C9);
        c.g = video().in(0x3C9);
        c.b = video().in(0x3C9);
        return c;
    }
};

TEST_F(DacTest, WriteThenReadGivesTheValuesBack) {
    write_entry(200, 1, 32, 63);
    EXPECT_TRUE(read_entry(200) == (Rgb6{1, 32, 63}));
    EXPECT_TRUE(video().dac(200) == (Rgb6{1, 32, 63}));
}

TEST_F(DacTest, IndexStepsAfterEveryThirdTransfer) {
    video().out(0x3C8, 10);
    for (uint8_t v = 1; v <= 9; ++v) {
        video().out(0x3C9, v);
    }
    EXPECT_TRUE(video().dac(10) == (Rgb6{1, 2, 3}));
    EXPECT_TRUE(video().dac(11) == (Rgb6{4, 5, 6}));
    EXPECT_TRUE(video().dac(12) == (Rgb6{7, 8, 9}));

    // Reading starts at the middle entry, so the six values also show that the read index steps
    // from 11 to 12.
    video().out(0x3C7, 11);
    uint8_t got[6];
    for (auto& g : got) {
        g = video().in(0x3C9);
    }
    EXPECT_EQ(std::vector<uint8_t>(got, got + 6), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9}));
}

TEST_F(DacTest, IndexWrapsFrom255To0) {
    video().out(0x3C8, 255);
    for (uint8_t v : {1, 2, 3, 4, 5, 6}) {
        video().out(0x3C9, v);
    }
    EXPECT_TRUE(video().dac(255) == (Rgb6{1, 2, 3}));
    EXPECT_TRUE(video().dac(0) == (Rgb6{4, 5, 6}));
}

TEST_F(DacTest, KeepsSixBitsOfEachValue) {
    // Only the low six bits stay: 0xFF and 0x7F both become 63, while 0x40 has just bit 6 set and
    // becomes 0.
    write_entry(5, 0xFF, 0x40, 0x7F);
    EXPECT_TRUE(read_entry(5) == (Rgb6{63, 0, 63}));
}

TEST_F(DacTest, ReadAndWriteIndexesAreSeparate) {
    video().out(0x3C8, 20);
    video().out(0x3C7, 40);
    video().out(0x3C9, 9);  // lands in entry 20
    // This read falls between the red and green writes of entry 20. It must return the red of
    // entry 40 and leave the write position alone, or the next two values would miss green and
    // blue of entry 20.
    EXPECT_EQ(video().in(0x3C9), Video::default_palette()[40].r);
    video().out(0x3C9, 9);
    video().out(0x3C9, 9);
    EXPECT_TRUE(video().dac(20) == (Rgb6{9, 9, 9}));
    EXPECT_TRUE(video().dac(40) == Video::default_palette()[40]);
}

TEST_F(DacTest, SettingAnIndexRestartsTheTriple) {
    video().out(0x3C8, 3);
    video().out(0x3C9, 50);
    video().out(0x3C8, 4);  // the half-written entry 3 keeps its one new value
    // Selecting an entry starts again at red. If the count carried on from the single write above,
    // the 1 would land in green.
    write_entry(4, 1, 2, 3);
    EXPECT_EQ(video().dac(3).r, 50);
    EXPECT_TRUE(video().dac(4) == (Rgb6{1, 2, 3}));
}

TEST_F(DacTest, OtherPortsReadZeroAndIgnoreWrites) {
    const uint64_t before = video().generation();
    video().out(0x3C6, 0x12);
    video().out(0x3DA, 0x34);
    EXPECT_EQ(video().in(0x3C8), 0);
    EXPECT_EQ(video().generation(), before);
}

TEST_F(DacTest, ModeSetClearsMemoryAndLoadsTheDefaultPalette) {
    write_entry(1, 63, 63, 63);
    video().memory()[0] = 7;
    // The last byte of the 64 KB lies beyond the 64000 visible pixels, so this shows that the
    // clear covers more than the screen.
    video().memory()[65535] = 7;
    video().text(3, 4).ch = 'x';
    video().set_mode(Video::graphics_mode);
    EXPECT_EQ(video().mode(), Video::graphics_mode);
    EXPECT_EQ(video().memory()[0], 0);
    EXPECT_EQ(video().memory()[65535], 0);
    EXPECT_EQ(video().text(3, 4).ch, ' ');
    EXPECT_EQ(video().text(3, 4).attr, 0x07);
    EXPECT_TRUE(video().dac(1) == Video::default_palette()[1]);
    video().set_mode(0x07);  // a mode the adapter model does not have is the text mode
    EXPECT_EQ(video().mode(), Video::text_mode);
}

TEST_F(DacTest, ChangesCountInTheGeneration) {
    uint64_t g = video().generation();
    write_entry(1, 2, 3, 4);
    EXPECT_GT(video().generation(), g);
    g = video().generation();
    // Reading also writes a port, 0x3C7, to select the entry, yet it changes no colour and so must
    // not raise the generation.
    read_entry(1);
    EXPECT_EQ(video().generation(), g);
}

}  // namespace
