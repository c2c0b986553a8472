// The game palette and the fire and teleporter cycles.
#include <algorithm>
#include <array>
#include <vector>

#include "level/level.h"
#include "support/fixture.h"
#include "video/graph.h"
#include "video/pal256.h"

namespace {

using Colour = std::array<uint8_t, 3>;

class PaletteTest : public vtest::MachineTest {
protected:
    void SetUp() override {
        initgraph();
        gamepal();
    }
    // The three bytes start uninitialised; getpaletteatt() fills them through the pointers.
    Colour entry(int i) {
        Colour c;
        getpaletteatt(static_cast<uint8_t>(i), &c[0], &c[1], &c[2]);
        return c;
    }
    std::vector<Colour> entries(int first, int count) {
        std::vector<Colour> v;
        for (int i = first; i < first + count; i++) v.push_back(entry(i));
        return v;
    }
    // Returns a copy of the whole palette read from the machine's video, so a snapshot taken
    // before a step stays as it was while the palette changes.
    std::array<platform::Rgb6, 256> dac() {
        std::array<platform::Rgb6, 256> all;
        for (int i = 0; i < 256; i++) all[i] = machine().video.dac(static_cast<uint8_t>(i));
        return all;
    }
};

TEST_F(PaletteTest, EntriesTheGameLeavesAloneKeepTheDefault) {
    const auto& def = platform::Video::default_palette();
    for (int i : {0, 11, 40, 89, 91, 96, 122, 200, 255}) {
        EXPECT_EQ(entry(i), (Colour{def[i].r, def[i].g, def[i].b})) << i;
    }
    // Black in a game, coloured by the editor: the start marker's colours.
    for (int i : {97, 114, 119, 120, 121}) EXPECT_EQ(entry(i), (Colour{0, 0, 0})) << i;
}

TEST_F(PaletteTest, EditorColoursOnlyTheEntriesTheGameKeepsBlack) {
    auto before = dac();
    editpal();
    auto after = dac();
    // Entry shown[k] must become want[k]: 120 is at index 2, so it must turn {0, 0, 63}. Entry 97
    // is black in the game as well but is not listed, so it must keep its value.
    const std::array<int, 4> shown = {114, 119, 120, 121};
    const Colour want[] = {{15, 15, 15}, {63, 63, 0}, {0, 0, 63}, {0, 63, 0}};
    for (int i = 0; i < 256; i++) {
        auto at = std::find(shown.begin(), shown.end(), i);
        Colour now{after[i].r, after[i].g, after[i].b};
        if (at != shown.end())
            EXPECT_EQ(now, want[at - shown.begin()]) << i;
        else
            EXPECT_EQ(now, (Colour{before[i].r, before[i].g, before[i].b})) << i;
    }
}

// One colour cycle: step() turns the entries first to first + count - 1 by one place, and period
// steps bring them back to start.
struct Cycle {
    const char* name;
    void (*step)();
    int first, count, period;
    std::vector<Colour> start, after_one;
};

TEST_F(PaletteTest, CyclesTurnAndComeBack) {
    // The two cycles turn in opposite directions. After one step entry 109 holds the colour 110
    // had, while entry 115 holds the colour 118 had.
    const Cycle cycles[] = {
        {"fire", burnfire, 109, 5, 5,
         {{60, 60, 0}, {60, 45, 0}, {60, 30, 0}, {60, 15, 0}, {60, 0, 0}},
         {{60, 45, 0}, {60, 30, 0}, {60, 15, 0}, {60, 0, 0}, {60, 60, 0}}},
        {"teleporter", teleportlight, 115, 4, 4,
         {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {0, 0, 40}},
         {{0, 0, 40}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}}},
    };
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.name);
        // Reloading the palette puts the cycle at its start, whatever ran before.
        gamepal();
        ASSERT_EQ(entries(c.first, c.count), c.start);
        auto before = dac();
        c.step();
        EXPECT_EQ(entries(c.first, c.count), c.after_one);
        // One step is already done above, so the loop starts at 1: for a period of 5 it adds four,
        // five in all. Before each further step the colours must still differ from one another, so
        // none was lost or doubled on the way.
        for (int step = 1; step < c.period; step++) {
            auto now = entries(c.first, c.count);
            for (size_t i = 0; i < now.size(); i++)
                for (size_t j = i + 1; j < now.size(); j++) EXPECT_NE(now[i], now[j]);
            c.step();
        }
        EXPECT_EQ(entries(c.first, c.count), c.start);
        // Nothing outside the cycle changed on the way.
        auto after = dac();
        for (int i = 0; i < 256; i++) {
            if (i >= c.first && i < c.first + c.count) continue;
            EXPECT_EQ(after[i].r, before[i].r) << i;
            EXPECT_EQ(after[i].g, before[i].g) << i;
            EXPECT_EQ(after[i].b, before[i].b) << i;
        }
    }
}

// Two fire steps and one teleporter step are no whole turn of 5 or 4, so both cycles stand away
// from their start when gamepal() is called.
TEST_F(PaletteTest, GamepalRestartsBothCycles) {
    burnfire();
    burnfire();
    teleportlight();
    gamepal();
    EXPECT_EQ(entry(109), (Colour{60, 60, 0}));
    EXPECT_EQ(entry(115), (Colour{0, 0, 10}));
}

}  // namespace
