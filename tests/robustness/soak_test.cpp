// Long random play: every shipped level and a few fixtures, loaded as a game loads them, then
// frame after frame of physics with the arrow keys pressed, held and released at random (Esc
// never) through the game's own keyboard handler. After every frame the player is on the screen
// within one frame's step, every cell holds a block type and the game-end code is one of its four.
// A game that ends starts again; a fall goes on in the fall-through level, as in play().
//
// 100,000 frames by default; VOLTRIM_SOAK_FRAMES=1000000 for the long run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "support/fixture.h"
#include "video/graph.h"

namespace {

namespace fs = std::filesystem;

// A level file from rows given left to right, padded with empty cells to 32 columns and 20 rows.
std::string level(std::vector<std::string> rows) {
    rows.resize(ROWS);
    std::string text;
    for (auto& r : rows) text += r.append(COLS - r.size(), 'a') + "\n";
    return text;
}

// Ground with slopes, a crawl passage, fire, traps, keys, switches and their doors, teleporters
// and an exit; open at both screen edges and with a gap at the bottom to fall through.
const std::string everything = level({
    "",
    "",
    "aaaasaaaaaaaaaaaaaaaaaaaaaaasaaa",
    "aabbbbbaaaaaaaaaaaaaaaaaaabbbbba",
    "",
    "aaaaaaaaaalaaaaaanaaaaaaapaaaaaa",
    "aaaaaaaabbbbbbaabbbbbbaabbbbbbaa",
    "",
    "aaataaavaaaaxaaaaaaaaaaaaaaaaaaa",
    "bbbbbbbbbbbaaaaaaamaoaqaaaaaaaaa",
    "aaaaaaaaaaab",
    "aaaaaaaaaaacdaaaauawayaaaaaaaaaa",
    "aaaaaaaaaacbbdaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaacbbbbdaaaaaaaaaaakaaaaa",
    "aaaaaaaacbbbbbbdaaaggggaaaaaaaaa",
    "aaaaaaaabbbbbbbbaaabbbbaaarrraaa",
    "aeaaaaaaaaaaaaaaaaaaaaaahijaaaaa",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaf",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaasa",
});

// A field of slopes from wall to wall of the screen, the player started on its middle.
const std::string slopes = level({
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "aaaaaaaaaaaaaaaeaaaaaaaaaaaaaaaa",
    "",
    "aaacdaaaaacdaaaaaaaacdaaaaacdaaa",
    "aacbbdaaacbbdaaaaaacbbdaaacbbdaa",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
});

// The start marker shut in by walls and crawl blocks at the top edge, a teleporter under it and
// another one in a pocket of its own: walls everywhere else.
const std::string enclosed = [] {
    std::vector<std::string> rows(ROWS, std::string(COLS, 'b'));
    rows[1][15] = 'e';
    rows[2][14] = 'g', rows[2][15] = 'a', rows[2][16] = 'g';
    rows[3][15] = 's';
    rows[12][3] = 'a', rows[13][3] = 's';
    return level(rows);
}();

// No start marker and no ground: the player falls from (0, 0) again and again.
const std::string nothing = level({});

// The fall-through level when none is shipped: a floor with a gap and a teleporter pair.
const std::string fallthrough_fixture = level({
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaas",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "aaaaaaaaaaaaaaaaaaaaaaaaasaaaaaa",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbaaab",
});

// Every cell a random block type, one start marker: no level anyone would build.
std::string random_level(unsigned seed) {
    std::mt19937 rng(seed);
    std::string letters(ROWS * COLS, 'a');
    for (char& c : letters) c = static_cast<char>('a' + rng() % BLOCKTYPES);
    for (char& c : letters)
        if (c == 'e') c = 'a';
    letters[rng() % letters.size()] = 'e';
    std::string text;
    for (int row = 0; row < ROWS; row++) text += letters.substr(row * COLS, COLS) + "\n";
    return text;
}

// The four arrows: each held or released for a random number of frames; a held key repeats its
// make code as a PC keyboard does (about 500 ms, then every 92 ms: 17 and 3 frames). Grey and
// keypad arrows steer alike, so both kinds are sent.
class RandomArrows {
public:
    explicit RandomArrows(unsigned seed) : rng_(seed) {
        for (Key& k : keys_) k.frames = length(false);
    }

    void frame(platform::Keyboard& kb) {
        for (Key& k : keys_) {
            if (--k.frames <= 0) {
                k.held = !k.held;
                k.frames = length(k.held);
                k.since = 0;
                k.grey = rng_() % 2 == 0;
                send(kb, k);
            } else if (k.held && ++k.since >= 17 && (k.since - 17) % 3 == 0) {
                send(kb, k);
            }
        }
    }

private:
    struct Key {
        uint8_t scan;
        bool held = false, grey = false;
        int frames = 0, since = 0;
    };
    int length(bool held) { return 1 + static_cast<int>(rng_() % (held ? 40 : 60)); }
    static void send(platform::Keyboard& kb, const Key& k) {
        if (k.grey) kb.send(0xE0);
        kb.send(static_cast<uint8_t>(k.held ? k.scan : k.scan | 0x80));
    }

    std::mt19937 rng_;
    Key keys_[4] = {{0x4B}, {0x4D}, {0x48}, {0x50}};
};

struct Tally {
    long frames = 0, exits = 0, deaths = 0, falls = 0;
    float low_x = 1e9f, high_x = -1e9f;  // how far the player got toward the screen's edges
};

long soak_frames() {
    const char* env = std::getenv("VOLTRIM_SOAK_FRAMES");
    return env && *env ? std::atol(env) : 100000;
}

class Soak : public vtest::MachineTest {
protected:
    // As play() starts a game on a level file.
    static void start(const std::string& file) {
        resetlevel();
        endgraph();
        sb.reset();
        getlevel(file.c_str());
        initgraph();
        gamepal();
        kb_ready();
    }

    // Plays `frames` frames of `file`; false (with the failure recorded) at the first broken rule.
    bool soak(const std::string& file, long frames, unsigned seed, Tally& tally) {
        SCOPED_TRACE(file + ", seed " + std::to_string(seed));
        RandomArrows arrows(seed);
        start(file);
        for (long f = 0; f < frames; f++) {
            arrows.frame(machine().keyboard);
            choosepic();
            physics_frame();
            tally.frames++;
            tally.low_x = std::min(tally.low_x, sb.x);
            tally.high_x = std::max(tally.high_x, sb.x);
            if (!holds(f)) return false;
            if (ext == 2) {
                tally.falls++;
                fallthrough();
                if (!holds(f)) return false;
            } else if (ext == 1 || ext == 3) {
                (ext == 1 ? tally.exits : tally.deaths)++;
                kb_reset();
                start(file);
            }
        }
        kb_reset();
        return true;
    }

    // move() holds x to 0 ... 310 before its last step, which moves it by the frame's speed (at
    // most 2.1 pixels) or, after a wall, by a pixel and a slope's 0.1.
    static bool holds(long frame) {
        const std::string at = " at frame " + std::to_string(frame);
        if (!(std::isfinite(sb.x) && std::isfinite(sb.y) && std::isfinite(sb.dx) && std::isfinite(sb.dy))) {
            ADD_FAILURE() << "position or speed not finite" << at;
            return false;
        }
        if (!(sb.x >= -2.11f && sb.x <= 312.11f && std::fabs(sb.dx) <= 2.11f)) {
            ADD_FAILURE() << "x = " << sb.x << ", dx = " << sb.dx << at;
            return false;
        }
        if (ext > 3) {
            ADD_FAILURE() << "ext = " << int{ext} << at;
            return false;
        }
        for (int row = 0; row < ROWS; row++)
            for (int col = 0; col < COLS; col++)
                if (block[row][col] >= BLOCKTYPES) {
                    ADD_FAILURE() << "cell (" << row << ", " << col << ") = " << int{block[row][col]} << at;
                    return false;
                }
        return true;
    }
};

TEST_F(Soak, RandomArrowsOverEveryLevel) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(vtest::data_dir())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("level", 0) == 0 && e.path().extension() == ".lvd" && name != "leveld.lvd")
            files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    const fs::path shipped_leveld = vtest::data_dir() / "leveld.lvd";
    if (fs::exists(shipped_leveld)) {
        fs::copy_file(shipped_leveld, "leveld.lvd");
        files.push_back("leveld.lvd");
    } else {
        vtest::write_file("leveld.lvd", fallthrough_fixture);
    }
    const std::pair<const char*, std::string> fixtures[] = {
        {"everything.lvx", everything}, {"slopes.lvx", slopes},           {"enclosed.lvx", enclosed},
        {"nothing.lvx", nothing},       {"random1.lvx", random_level(1)}, {"random2.lvx", random_level(2)},
    };
    for (const auto& [name, text] : fixtures) {
        vtest::write_file(name, text);
        files.push_back(name);
    }

    const long total = soak_frames();
    const long each = total / static_cast<long>(files.size());
    long played = 0;
    for (std::size_t i = 0; i < files.size(); i++) {
        const long frames = each + (i == 0 ? total % static_cast<long>(files.size()) : 0);
        Tally tally;
        if (!soak(files[i], frames, 1000 + static_cast<unsigned>(i), tally)) return;
        std::printf("soak: %-16s %8ld frames, %5ld exits, %5ld deaths, %5ld falls, x %.2f ... %.2f\n",
                    fs::path(files[i]).filename().c_str(), tally.frames, tally.exits, tally.deaths, tally.falls,
                    tally.low_x, tally.high_x);
        played += tally.frames;
    }
    EXPECT_EQ(played, total);
}

}  // namespace
