// The reach map against an attacker: an exploration of the game's own frames over random levels
// that keeps going where it has been least, and must never leave the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/game.h"
#include "game/state_dump.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "support/fixture.h"
#include "tools/tools.h"

namespace {

// A random level in bands: a row is either open with blocks scattered in it, or a floor or
// ceiling of one kind (wall, crawl block, door, slope, fire ...) with holes and other blocks in
// it, so that tunnels, crawl rows, thick and thin walls and ledges turn up. A dense level has
// more bands, with fewer holes.
std::string random_level(std::mt19937& random, bool marker, bool teleporters, bool dense) {
    const std::string scattered = "aaaaaaaaaaaaaaaaaaaaaaaabbbbcdgghhijklmnopqrtuvwxy";
    const std::string bands = "bbbbbbbgggmoqcdrhuwy";
    std::string text(ROWS * COLS, 'a');
    for (int r = 0; r < ROWS; ++r) {
        bool band = random() % (dense ? 3 : 2) != 0;
        char kind = bands[random() % bands.size()];
        for (int c = 0; c < COLS; ++c) {
            char& cell = text[r * COLS + c];
            cell = scattered[random() % scattered.size()];
            if (band && random() % (dense ? 8 : 4) != 0) cell = random() % 8 == 0 ? scattered[random() % scattered.size()] : kind;
            if (teleporters && random() % 60 == 0) cell = 's';
        }
    }
    if (marker) text[(1 + random() % 18) * COLS + random() % COLS] = 'e';
    text[(random() % ROWS) * COLS + random() % COLS] = 'f';
    return text;
}

// Everything the next frames of the game depend on.
struct Saved {
    float x, y, dx, dy, js;
    uint8_t onair, burncount, fallen;
    std::array<uint8_t, ROWS * COLS> grid;
};

Saved save(bool fallen) {
    Saved s{sb.x, sb.y, sb.dx, sb.dy, sb.js, sb.onair, burncount, static_cast<uint8_t>(fallen), {}};
    std::memcpy(s.grid.data(), &block[0][0], s.grid.size());
    return s;
}

void load(const Saved& s) {
    sb.x = s.x, sb.y = s.y, sb.dx = s.dx, sb.dy = s.dy, sb.js = s.js, sb.onair = s.onair;
    burncount = s.burncount;
    ext = 0;
    std::memcpy(&block[0][0], s.grid.data(), s.grid.size());
}

// The coarse place of a state: position in 4-pixel steps, speeds in steps of half a pixel
// (sideways) and two pixels (up and down) a frame, standing or not, charged or not, burning or
// not, which level, and the grid (doors, keys, switches, traps).
uint64_t coarse(const Saved& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<uint64_t>(static_cast<int>(std::floor(s.x / 4)) + 100));
    mix(static_cast<uint64_t>(static_cast<int>(std::floor(s.y / 4)) + 100));
    mix(static_cast<uint64_t>(static_cast<int>(std::floor(s.dx * 2)) + 100));
    mix(static_cast<uint64_t>(static_cast<int>(std::floor(s.dy / 2)) + 100));
    mix(s.onair);
    mix(s.js > 0.5f);
    mix(s.burncount > 0);
    mix(s.fallen);
    for (uint8_t b : s.grid) mix(b);
    return h;
}

// The level's letters in rows, as a level file is written.
std::string in_rows(const std::string& text) {
    std::string out;
    for (int r = 0; r < ROWS; ++r) out += text.substr(r * COLS, COLS) + "\n";
    return out;
}

struct Explored {
    long frames = 0;
    std::string violation;  // empty: every frame stayed in the map
};

// Explores one level from its start for `budget` frames: bursts of random keys (each held a few
// frames, as a player does) from archived coarse places, the least visited of a few drawn first.
Explored explore(const std::string& level, const tools::LevelReach& reach, std::mt19937& random, long budget) {
    struct Entry {
        Saved state;
        int parent;
        std::vector<uint8_t> keys;  // from the parent's state
        int visits = 0;
    };
    std::vector<Entry> archive;
    std::unordered_map<uint64_t, int> seen;
    tools::SolveOptions options;
    tools::start_level(level, options);
    archive.push_back({save(false), -1, {}});
    seen[coarse(archive[0].state)] = 0;
    Explored out;
    auto way = [&](int e, const std::vector<uint8_t>& last) {
        std::vector<uint8_t> keys = last;
        for (; e > 0; e = archive[e].parent) keys.insert(keys.begin(), archive[e].keys.begin(), archive[e].keys.end());
        std::ostringstream text;
        for (uint8_t k : keys) text << int(k);
        return text.str();
    };
    while (out.frames < budget && out.violation.empty()) {
        int pick = static_cast<int>(random() % archive.size());
        for (int i = 0; i < 3; ++i) {
            int other = static_cast<int>(random() % archive.size());
            if (archive[other].visits < archive[pick].visits) pick = other;
        }
        ++archive[pick].visits;
        load(archive[pick].state);
        bool fallen = archive[pick].state.fallen;
        std::vector<uint8_t> keys;
        uint8_t held = 0;
        for (int frame = 0, length = 1 + random() % 30; frame < length; ++frame) {
            if (frame == 0 || random() % 5 == 0) held = static_cast<uint8_t>(random() % 16);
            keys.push_back(held);
            left = held & 1;
            right = (held >> 1) & 1;
            up = (held >> 2) & 1;
            down = (held >> 3) & 1;
            physics_frame();
            ++out.frames;
            const tools::ReachMap* map = fallen ? &*reach.below : &reach.here;
            std::string wrong;
            if (ext == 1 && !map->exit) wrong = "reaches an exit the map has out of reach";
            if (ext == 2) {
                int col = tools::middle_cell(sb.x, sb.y) % COLS;
                if (!map->fall_columns[col]) wrong = "falls out at column " + std::to_string(col);
                if (!reach.below) wrong = "falls into the fall-through level";
                if (wrong.empty()) {
                    fallthrough();
                    fallen = true;
                    map = &*reach.below;
                }
            }
            if (ext == 0 && !map->cells[tools::middle_cell(sb.x, sb.y)]) {
                int at = tools::middle_cell(sb.x, sb.y);
                wrong = "middle in row " + std::to_string(at / COLS) + ", column " + std::to_string(at % COLS);
            }
            if (!wrong.empty()) {
                std::ostringstream text;
                text << (fallen ? "in the fall-through level, " : "") << wrong << " at x " << sb.x << ", y " << sb.y
                     << " after keys " << way(pick, keys);
                out.violation = text.str();
                break;
            }
            if (ext != 0) break;
            Saved now = save(fallen);
            auto [it, fresh] = seen.emplace(coarse(now), static_cast<int>(archive.size()));
            if (fresh) archive.push_back({now, pick, keys});
        }
    }
    return out;
}

class ReachTest : public vtest::MachineTest {
protected:
    void SetUp() override { reset_all_globals(); }
};

// Random levels, sparse and dense by turns, each with a random fall-through level (with a start
// marker or without), every block kind among them; levels where a teleporter can be touched count every cell and are
// left out. Every frame of the exploration must end with the middle in a cell of the map, every
// fall out at a column it holds, every exit reached one it holds.
TEST_F(ReachTest, ExplorationNeverLeavesTheMap) {
    std::mt19937 random(2024);
    constexpr int levels = 200;
    constexpr long frames_per_level = 15000;
    int explored = 0;
    long frames = 0;
    for (int level = 0; level < levels; ++level) {
        bool dense = level % 2 == 1;
        std::string text = random_level(random, true, level % 10 == 9, dense);
        std::string below = random_level(random, random() % 2 == 0, false, dense);
        vtest::write_file("explore.lvx", text);
        vtest::write_file("leveld.lvd", below);
        auto reach = tools::reach_level("explore.lvx", {});
        ASSERT_TRUE(reach);
        if (reach->here.everywhere) continue;
        ++explored;
        Explored e = explore("explore.lvx", *reach, random, frames_per_level);
        frames += e.frames;
        ASSERT_EQ(e.violation, "") << "level " << level << ":\n" << in_rows(text) << "fall-through level:\n" << in_rows(below);
    }
    EXPECT_GT(explored, levels / 2);
    EXPECT_GT(frames, explored * frames_per_level - 1);
}

// The levels of tests/tools/levels/NAME/, which the game finishes in ways the map once left out:
// a second fall out of the fall-through level (twofalls), the snap lifting a player on a slope
// beside a crawl block into the crawl row over it (snap), a player entering the fall-through
// level inside a wall row and pushed through it (walls), and a fire throw through a one-wide
// hole snapped into a crawl row (crawlrow). The exploration finds the place the map left out in
// each of them.
class FinishableLevels : public ReachTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FinishableLevels, ExplorationStaysInTheMap) {
    const std::string name = GetParam();
    const auto dir = std::filesystem::path(VOLTRIM_SOURCE_DIR) / "tests/tools/levels" / name;
    vtest::write_file("leveld.lvd", vtest::read_file(vtest::data_dir() / "leveld.lvd"));
    for (const auto& file : std::filesystem::directory_iterator(dir))
        vtest::write_file(file.path().filename(), vtest::read_file(file.path()));
    auto reach = tools::reach_level(name + ".lvx", {});
    ASSERT_TRUE(reach);
    EXPECT_TRUE(reach->exit) << reach->reason;
    std::mt19937 random(7);
    EXPECT_EQ(explore(name + ".lvx", *reach, random, 400000).violation, "");
}

INSTANTIATE_TEST_SUITE_P(Levels, FinishableLevels, ::testing::Values("twofalls", "snap", "walls", "crawlrow"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
