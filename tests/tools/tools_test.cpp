// The level tools on small fixture levels: the solver finds ways that replay in the real program
// and proves walled-in exits unreachable, the checker names what is wrong, the renderer writes
// pictures of the right size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <cstring>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "frontend/frontend.h"
#include "game/game.h"
#include "game/state_dump.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "platform/headless/headless_backend.h"
#include "platform/script/script.h"
#include "player/sbdr.h"
#include "support/fixture.h"
#include "tools/solve_estimate.h"
#include "tools/solve_state.h"
#include "tools/tools.h"

namespace {

using Rows = std::vector<std::string>;

// A level drawn as rows of letters; missing rows and columns are empty, row 19 is a floor unless
// the drawing gives a row 19 of its own.
void write_level(const std::string& name, Rows rows) {
    rows.resize(20);
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string row = rows[r];
        if (row.empty() && r == 19) row = std::string(32, 'b');
        row.resize(32, 'a');
        text += row + "\n";
    }
    vtest::write_file(name, text);
}

const Rows walk = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                   "aeaaaaaaaaaaaaafa"};

class ToolsTest : public vtest::MachineTest {
protected:
    void SetUp() override { reset_all_globals(); }

    // Runs the real program, headless, on a written solution script.
    void replay(const tools::Solution& s, const tools::ScriptRoute& route) {
        auto read = platform::script::read_script(tools::solution_script(s, route));
        ASSERT_TRUE(std::holds_alternative<platform::script::Script>(read));
        reset_all_globals();
        platform::headless::HeadlessBackend backend(machine(),
                                                    std::get<platform::script::Script>(std::move(read)));
        machine().attach(backend);
        machine().state_json = game_state_json;
        try {
            voltrim_main();
        } catch (const platform::RunEnded&) {
        }
    }
};

// The frames a simple way takes when it is played: one frame with no keys, then `keys` held
// until the exit is reached.
int frames_holding(const std::string& level, uint8_t keys) {
    resetlevel();
    sb.reset();
    getlevel(level.c_str());
    for (int frame = 1; frame <= 2000; ++frame) {
        left = (frame > 1 && (keys & tools::KEY_LEFT)) ? 1 : 0;
        right = (frame > 1 && (keys & tools::KEY_RIGHT)) ? 1 : 0;
        physics_frame();
        if (ext == 1) return frame;
        if (ext != 0) return -1;
    }
    return -1;
}

TEST_F(ToolsTest, SolverIsNoSlowerThanAHandWrittenWay) {
    write_level("walk.lvx", walk);
    int by_hand = frames_holding("walk.lvx", tools::KEY_RIGHT);
    ASSERT_GT(by_hand, 0);
    // The search for a shorter way, given room, gets there (the default budget stops at 78 of 77).
    tools::SolveOptions options;
    options.polish_states = 400000;
    tools::Solution s = tools::solve_level("walk.lvx", options);
    ASSERT_EQ(s.outcome, tools::Outcome::found);
    EXPECT_LE(static_cast<int>(s.keys.size()), by_hand);
    EXPECT_EQ(s.keys.front(), 0) << "no key can be held in a game's first frame";
    EXPECT_EQ(s.flags_after.size(), s.keys.size());
}

// With --exhaustive the way is proven the shortest where the exact states fit in memory: here the
// exit is the next cell, and no way beats walking right from the second frame on.
TEST_F(ToolsTest, ExhaustiveSearchProvesTheShortestWay) {
    write_level("next.lvx", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aef"});
    tools::SolveOptions options;
    options.exhaustive = true;
    tools::Solution s = tools::solve_level("next.lvx", options);
    ASSERT_EQ(s.outcome, tools::Outcome::found);
    EXPECT_TRUE(s.shortest);
    EXPECT_EQ(static_cast<int>(s.keys.size()), frames_holding("next.lvx", tools::KEY_RIGHT));
}

// The fewest frames to an exit, by a breadth-first search of its own over the game's frame step:
// every exact state, every key combination the game reads (both sideways arrows included), no
// key in the first frame, no bound. -1 when none within `limit` frames.
int fewest_frames(const std::string& level, int limit) {
    struct Exact {
        float x, y, dx, dy, js;
        uint8_t onair, burn;
        std::array<uint8_t, ROWS * COLS> grid;
        bool operator<(const Exact& o) const {
            return std::tie(x, y, dx, dy, js, onair, burn, grid) < std::tie(o.x, o.y, o.dx, o.dy, o.js, o.onair, o.burn, o.grid);
        }
    };
    auto take = [] {
        Exact e{sb.x, sb.y, sb.dx, sb.dy, sb.js, sb.onair, burncount, {}};
        std::memcpy(e.grid.data(), block, ROWS * COLS);
        return e;
    };
    resetlevel();
    sb.reset();
    getlevel(level.c_str());
    std::vector<Exact> now{take()};
    std::set<Exact> seen(now.begin(), now.end());
    for (int frame = 1; frame <= limit; ++frame) {
        std::vector<Exact> next;
        for (const Exact& e : now) {
            for (unsigned keys = 0; keys < (frame == 1 ? 1u : 16u); ++keys) {
                sb.x = e.x, sb.y = e.y, sb.dx = e.dx, sb.dy = e.dy, sb.js = e.js, sb.onair = e.onair;
                burncount = e.burn;
                std::memcpy(block, e.grid.data(), ROWS * COLS);
                ext = 0;
                left = keys & 1, right = keys >> 1 & 1, up = keys >> 2 & 1, down = keys >> 3 & 1;
                physics_frame();
                if (ext == 1) return frame;
                if (ext == 0 && seen.insert(take()).second) next.push_back(take());
            }
        }
        now = std::move(next);
    }
    return -1;
}

// "The shortest way" is claimed only where no shorter one exists: on small levels, the frames
// --exhaustive gives against the breadth-first search above.
struct Shortest {
    const char* name;
    Rows rows;
};

class ShortestWays : public ToolsTest, public ::testing::WithParamInterface<Shortest> {};

TEST_P(ShortestWays, ExhaustiveClaimsOnlyTheTrueShortest) {
    write_level("short.lvx", GetParam().rows);
    const int fewest = fewest_frames("short.lvx", 40);
    ASSERT_GT(fewest, 0);
    tools::SolveOptions options;
    options.exhaustive = true;
    options.max_frames = 200;
    tools::Solution s = tools::solve_level("short.lvx", options);
    ASSERT_EQ(s.outcome, tools::Outcome::found) << s.reason;
    EXPECT_TRUE(s.shortest) << s.reason;
    EXPECT_EQ(static_cast<int>(s.keys.size()), fewest);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ShortestWays,
    ::testing::Values(
        // The exit is the next cell.
        Shortest{"next_cell", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aef"}},
        // The exit above a crawl block right beside the start: a jump that carries the feet into
        // the crawl block in the player's own row lands on it at once, 10 pixels up in one frame
        // (the landing snap), and reaches the exit in 6 frames.
        Shortest{"snap_onto_crawl", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aaf", "aeg", "bbbbbbbb"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A search that cannot end (a pocket whose only way out is over a trap that kills at once: the
// exact states never run out) stops at its memory bound and says so.
TEST_F(ToolsTest, SearchStopsAtItsMemoryBound) {
    Rows pocket(20, std::string(32, 'b'));
    pocket[18] = "bejfb" + std::string(27, 'b');
    write_level("pocket.lvx", pocket);
    tools::SolveOptions options;
    options.exhaustive = true;
    options.max_memory = 8u << 20;
    tools::Solution s = tools::solve_level("pocket.lvx", options);
    EXPECT_EQ(s.outcome, tools::Outcome::not_found);
    EXPECT_NE(s.reason.find("memory bound"), std::string::npos) << s.reason;
    EXPECT_LE(s.peak_bytes, options.max_memory);
}

struct Puzzle {
    const char* name;
    Rows rows;
    tools::Outcome outcome;
    uint8_t needed;       // a key combination the way must use (0: none in particular)
    const char* reason;   // part of the reason given when there is no way
};

class SolverPuzzles : public ToolsTest, public ::testing::WithParamInterface<Puzzle> {};

TEST_P(SolverPuzzles, FindsAWayOrProvesThereIsNone) {
    const Puzzle& p = GetParam();
    write_level("puzzle.lvx", p.rows);
    tools::SolveOptions options;
    options.max_frames = 600;
    options.polish_states = 100000;
    tools::Solution s = tools::solve_level("puzzle.lvx", options);
    EXPECT_EQ(s.outcome, p.outcome) << s.reason;
    EXPECT_NE(s.reason.find(p.reason), std::string::npos) << s.reason;
    if (p.outcome != tools::Outcome::found) {
        EXPECT_EQ(s.states, 0u) << "the reach map alone answers, without a search";
    }
    if (p.needed) {
        EXPECT_TRUE(std::any_of(s.keys.begin(), s.keys.end(),
                                [&](uint8_t k) { return (k & p.needed) == p.needed; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SolverPuzzles,
    ::testing::Values(
        // The exit sits in a closed box of walls.
        Puzzle{"walled_in", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                             "aaaaaaaaaaaaaaaabbbbb", "aaaaaaaaaaaaaaaababfb", "abbbbbaaaaaaaaaabaaab",
                             "abeaabaaaaaaaaaabbbbb", "abbbbbbbbbbbbbbbbbbbb"},
               tools::Outcome::no_way, 0, "walled in"},
        // The exit stands on a pillar six blocks high: no jump gets there.
        Puzzle{"pillar", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aaaaaaaaaaaaaaaf",
                          "aaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaab",
                          "aaaaaaaaaaaaaaab", "aeaaaaaaaaaaaaab"},
               tools::Outcome::no_way, 0, "too high"},
        // The key that opens the door to the exit lies in a sealed box.
        Puzzle{"sealed_key", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                              "abbbaaaaaaaaaaaaaaaamaa", "ablbaaaaaaaaaaaaaaaamaa", "abbbaaaaaaaaaaaaaaaamaa",
                              "aaaaaaaaaaaaaaaaaaaamaa", "aaaaeaaaaaaaaaaaaaaamaf"},
               tools::Outcome::no_way, 0, "key A is out of reach"},
        // No start marker: the player starts at the top-left corner, drops to the floor and walks
        // to the exit, as in the game.
        Puzzle{"no_start", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aaaaaaf"},
               tools::Outcome::found, 0, ""},
        // No exit, and no fall-through level to finish in: refused, with the checker's reason.
        Puzzle{"no_exit", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aea"},
               tools::Outcome::refused, 0, "no exit, and none in the fall-through level"},
        // A door between the start and the exit; its key lies behind the player.
        Puzzle{"key_first", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                             "aaaaaaaaaaaaaaaaaaaabb", "aaaaaaaaaaaaaaaaaaaamb",
                             "aaaaaaaaaaaaaaaaaaaamb", "aaaaaaaaalaaaaeaaaaamf"},
               tools::Outcome::found, 0, ""},
        // A ledge 15 pixels up: only a charged jump (crouch first) gets there.
        Puzzle{"charged_jump", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaafab", "aeaaaaaaaaaaaaaaaaaaaaaaabbbbbbb",
                                "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
               tools::Outcome::found, tools::KEY_DOWN, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The written script, replayed by the real program with the headless backend, finishes the
// level and the menu then shows the next level's password.
TEST_F(ToolsTest, WrittenScriptReplaysToTheExit) {
    write_level("level1.lvd", walk);
    storepasswords();
    tools::Solution s = tools::solve_level("level1.lvd", {});
    ASSERT_EQ(s.outcome, tools::Outcome::found);
    auto route = tools::route_for("level1.lvd");
    ASSERT_TRUE(route);
    EXPECT_EQ(route->password, "kwoz");
    EXPECT_EQ(route->next_password, "mipa");

    replay(s, *route);
    EXPECT_EQ(ext, 1);
    EXPECT_STREQ(pw, "mipa");
    EXPECT_NE(vtest::read_file("menu.txt").find("Current password = mipa"), std::string::npos);
}

// The levels of tests/tools/levels, each built around one thing a way must do; the ways found
// are played by the real program to the exit.
struct OwnLevel {
    const char* name;
    uint8_t needed;      // a key combination the way must use (0: none in particular)
    bool through_fall;   // the exit is in the fall-through level
};

class OwnLevels : public ToolsTest, public ::testing::WithParamInterface<OwnLevel> {};

TEST_P(OwnLevels, WayFoundReplaysToTheExit) {
    const OwnLevel& l = GetParam();
    const std::string file = std::string(l.name) + ".lvx";
    vtest::write_file(file, vtest::read_file(std::filesystem::path(VOLTRIM_SOURCE_DIR) / "tests/tools/levels" / file));
    vtest::write_file("leveld.lvd", vtest::read_file(vtest::data_dir() / "leveld.lvd"));
    tools::Solution s = tools::solve_level(file, {});
    ASSERT_EQ(s.outcome, tools::Outcome::found) << s.reason;
    if (l.needed) {
        EXPECT_TRUE(std::any_of(s.keys.begin(), s.keys.end(), [&](uint8_t k) { return (k & l.needed) == l.needed; }));
    }
    storepasswords();
    replay(s, *tools::route_for(file));
    EXPECT_EQ(ext, 1);
    // The grid as the exit was reached: the fall-through level's first row, or the level's own.
    std::string first_row = vtest::read_file(l.through_fall ? "leveld.lvd" : file).substr(0, COLS);
    EXPECT_NE(vtest::read_file("solved.json").find("\"grid\":[\"" + first_row + "\""), std::string::npos)
        << (l.through_fall ? "not finished in the fall-through level" : "not finished in the level");
}

INSTANTIATE_TEST_SUITE_P(Levels, OwnLevels,
                         ::testing::Values(OwnLevel{"charged", tools::KEY_DOWN, false},
                                           OwnLevel{"farkey", 0, false}, OwnLevel{"shutdoor", 0, false},
                                           OwnLevel{"pitfall", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes random.lvx: cells drawn from `kinds`, a start marker somewhere; returns its letters.
std::string write_random_level(std::mt19937& random, const std::string& kinds) {
    std::string text;
    for (int i = 0; i < ROWS * COLS; ++i) text += kinds[random() % kinds.size()];
    text[(2 + random() % 16) * COLS + random() % COLS] = 'e';
    vtest::write_file("random.lvx", text);
    return text;
}

// The reach map never leaves out a cell the game gets to: random keys on random levels, and
// after every frame the player's middle lies in a cell the map holds.
TEST_F(ToolsTest, ReachMapHoldsEveryCellRandomPlayReaches) {
    std::mt19937 random(15);
    // Weighted so that most cells are open and every kind of block turns up.
    // Teleporters ('s') come in a level of their own now and then: once one is in reach, the map
    // holds every cell.
    const std::string kinds = "aaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbcddgghhijklmnopqrtuvwxy";
    int levels = 0, frames = 0;
    for (int level = 0; level < 1500; ++level) {
        const std::string text = write_random_level(random, kinds);
        tools::SolveOptions options;
        options.follow_fall = false;
        auto reach = tools::reach_level("random.lvx", options);
        ASSERT_TRUE(reach);
        if (reach->here.everywhere) continue;
        ++levels;
        tools::start_level("random.lvx", options);
        unsigned keys = 0;
        for (int frame = 0; frame < 2000 && ext == 0; ++frame) {
            // Keys held for a few frames at a time, as a player does (long enough to charge a
            // jump now and then), and pressed anew where the game clears them.
            if (random() % 6 == 0) keys = random();
            left = keys & 1;
            right = !left && (keys & 2);
            up = (keys >> 2) % 3 == 0;
            down = (keys >> 4) % 3 == 0;
            physics_frame();
            if (ext == 2) break;
            int r = std::clamp(static_cast<int>((sb.y + 5) / 10), 0, ROWS - 1);
            int c = std::clamp(static_cast<int>((sb.x + 5) / 10), 0, COLS - 1);
            ASSERT_TRUE(reach->here.cells[r * COLS + c])
                << "level " << level << " frame " << frame << ": row " << r << ", column " << c << " at x "
                << sb.x << ", y " << sb.y << "\n" << text;
            ++frames;
        }
    }
    EXPECT_GT(levels, 100);
    EXPECT_GT(frames, 100000);
}

// The bound the exhaustive search prunes with holds in play: random keys on random levels
// without teleporters, and no frame moves the player further than the bound allows (the landing
// snap onto a crawl block or a ledge lifts it 10 pixels and more in one frame).
TEST_F(ToolsTest, NoFrameMovesFurtherThanTheBoundAllows) {
    std::mt19937 random(7);
    const std::string kinds = "aaaaaaaaaaaaaaaaaabbbbbbbbcddgggghhijklmnopqrrrtuvwxy";
    double highest_rise = 0;
    for (int level = 0; level < 400; ++level) {
        const std::string text = write_random_level(random, kinds);
        tools::SolveOptions options;
        options.follow_fall = false;
        tools::start_level("random.lvx", options);
        unsigned keys = 0;
        for (int frame = 0; frame < 1500 && ext == 0; ++frame) {
            if (random() % 5 == 0) keys = random();
            left = keys & 1, right = keys >> 1 & 1, up = (keys >> 2) % 3 == 0, down = (keys >> 4) % 3 == 0;
            const float x = sb.x, y = sb.y;
            physics_frame();
            ASSERT_LT(std::abs(sb.x - x), tools::solver::Bound::sideways_per_frame) << "level " << level << "\n" << text;
            ASSERT_LT(y - sb.y, tools::solver::Bound::rise_per_frame) << "level " << level << "\n" << text;
            highest_rise = std::max<double>(highest_rise, y - sb.y);
        }
    }
    EXPECT_GT(highest_rise, 9.0) << "the fixtures no longer reach a landing snap";
}

#if VOLTRIM_HAVE_PNG
// The width and height stored in a PNG's header.
std::pair<int, int> png_size(const std::string& bytes) {
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    if (bytes.size() < 24) return {0, 0};
    return {be32(16), be32(20)};
}
#endif

// A level without a start marker is played from the top-left corner, where the game leaves the
// player, and entered by a fall (--enter-at) from where the fall comes in; its name may leave
// out the extension as the game's prompts do.
TEST_F(ToolsTest, LevelWithoutStartMarkerIsPlayedFromTheCorner) {
    Rows below = walk;
    below[18] = "aaaaaaaaaaaaaaafa";
    write_level("below.lvx", below);
    EXPECT_EQ(tools::level_file("below"), "below.lvx");
    EXPECT_EQ(tools::level_file("missing"), "missing");
    tools::SolveOptions options;
    options.enter_falling_at = 100;
    EXPECT_EQ(tools::solve_level(tools::level_file("below"), options).outcome, tools::Outcome::found);
    tools::Solution s = tools::solve_level("below.lvx", {});
    ASSERT_EQ(s.outcome, tools::Outcome::found) << s.reason;
    storepasswords();
    replay(s, *tools::route_for("below.lvx"));
    EXPECT_EQ(ext, 1);
}

// A level without an exit of its own is finished in the fall-through level, where its falls
// lead: the checker says so without calling it unplayable, and the solver looks for the way
// there. Unplayable only when the fall-through level has no exit either (or when the solver may
// not fall); no way when the player cannot fall out.
struct FallOnly {
    const char* name;
    Rows level;
    std::optional<Rows> below;  // the fall-through level (none: no such file)
    bool follow_fall;
    bool fatal;                 // the checker's finding
    tools::Outcome outcome;
    const char* reason;         // part of the solver's reason
};

class FallOnlyLevels : public ToolsTest, public ::testing::WithParamInterface<FallOnly> {};

TEST_P(FallOnlyLevels, AreFinishedInTheFallThroughLevel) {
    const FallOnly& c = GetParam();
    write_level("noexit.lvx", c.level);
    if (c.below) write_level("leveld.lvd", *c.below);
    auto checked = tools::check_level("noexit.lvx");
    ASSERT_TRUE(checked);
    ASSERT_EQ(checked->findings.size(), 1u);
    EXPECT_EQ(checked->findings[0].fatal, c.fatal) << checked->findings[0].text;
    tools::SolveOptions options;
    options.follow_fall = c.follow_fall;
    tools::Solution s = tools::solve_level("noexit.lvx", options);
    ASSERT_EQ(s.outcome, c.outcome) << s.reason;
    EXPECT_NE(s.reason.find(c.reason), std::string::npos) << s.reason;
    if (s.outcome != tools::Outcome::found) return;
    storepasswords();
    replay(s, *tools::route_for("noexit.lvx"));
    EXPECT_EQ(ext, 1);
    EXPECT_NE(vtest::read_file("solved.json").find("\"grid\":[\"" + (*c.below)[0]), std::string::npos)
        << "not finished in the fall-through level";
}

// A floor with a pit under column 10 and the start at its left; the fall-through level catches
// a fall there on a ledge and has its exit on its floor further right.
const Rows pit = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "ae",
                  "bbbbbbbbbbabbbbbbbbbbbbbbbbbbbbb"};
const Rows floor_only = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "ae"};
const Rows catches = {"kaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", {}, {}, {}, {}, {}, {}, {}, {}, {},
                      "bbbbbbbbaaaaabbbbbbbbbbbbbbbbbbb", {}, {}, {}, {}, {}, {}, {}, "aaaaaaaaaaaaaaaaaaaaf"};
const Rows exitless = {"kaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};

INSTANTIATE_TEST_SUITE_P(
    Levels, FallOnlyLevels,
    ::testing::Values(FallOnly{"through_the_pit", pit, catches, true, false, tools::Outcome::found, ""},
                      FallOnly{"no_pit", floor_only, catches, true, false, tools::Outcome::no_way, "cannot fall out"},
                      FallOnly{"no_exit_below", pit, exitless, true, true, tools::Outcome::refused,
                               "none in the fall-through level"},
                      FallOnly{"no_level_below", pit, std::nullopt, true, true, tools::Outcome::refused,
                               "none in the fall-through level"},
                      FallOnly{"falls_not_followed", pit, catches, false, false, tools::Outcome::refused,
                               "only by falling out of the bottom"}),
    [](const auto& info) { return std::string(info.param.name); });

// A way counts only as the game reads it from a script: no arrow in the level's first frame, nor
// in the frame after the fall, where loading the fall-through level has cleared the arrows the
// script pressed. A way that holds one there is refused, though the frame step alone would
// still take it to the exit.
TEST_F(ToolsTest, WayHoldsNoArrowWhereTheGameReadsNone) {
    write_level("noexit.lvx", pit);
    write_level("leveld.lvd", catches);
    tools::SolveOptions options;
    options.jobs = 1;
    const tools::Solution s = tools::solve_level("noexit.lvx", options);
    ASSERT_EQ(s.outcome, tools::Outcome::found) << s.reason;
    std::vector<uint8_t> flags;
    ASSERT_TRUE(tools::way_plays("noexit.lvx", options, s.keys, flags));
    // The frame the player falls in, found by the frame step.
    tools::start_level("noexit.lvx", options);
    std::size_t fall = 0;
    for (bool fell = false; !fell && fall < s.keys.size(); ++fall) tools::solver::step(s.keys[fall], true, fell);
    ASSERT_LT(fall, s.keys.size());
    for (std::size_t frame : {std::size_t{0}, fall}) {
        std::vector<uint8_t> keys = s.keys;
        keys[frame] = tools::KEY_UP;  // the jump's key where the player has no ground: it moves nothing
        tools::start_level("noexit.lvx", options);
        uint8_t end = 0;
        for (std::size_t i = 0; i < keys.size() && end == 0; ++i) {
            bool fell = false;
            end = tools::solver::step(keys[i], true, fell);
        }
        EXPECT_EQ(end, 1) << "the frame step alone, with an arrow in frame " << frame;
        EXPECT_FALSE(tools::way_plays("noexit.lvx", options, keys, flags)) << "an arrow held in frame " << frame;
    }
}

// The map holds the cells the middle can reach, not the walls beside them; the picture of it
// comes in the size asked for, of the fall-through level when the exit is there.
TEST_F(ToolsTest, ReachMapLeavesOutTheWallsBesideIt) {
    write_level("walk.lvx", walk);
    auto reach = tools::reach_level("walk.lvx", {});
    ASSERT_TRUE(reach);
    EXPECT_TRUE(reach->here.cells[18 * COLS + 10]);
    EXPECT_FALSE(reach->here.cells[19 * COLS + 10]);
    std::optional<platform::Image> picture = tools::explain_picture("walk.lvx", {}, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(640, 400));
#if VOLTRIM_HAVE_PNG
    EXPECT_TRUE(tools::explain_level("walk.lvx", "walk.png", {}, 2));
    EXPECT_EQ(png_size(vtest::read_file("walk.png")), std::make_pair(640, 400));
#endif
}

TEST(ToolsRoute, OnlyNamesTheMenuCanOpen) {
    EXPECT_TRUE(tools::route_for("data/level9.lvd"));
    EXPECT_EQ(tools::route_for("castle.lvx")->external, "castle");
    EXPECT_FALSE(tools::route_for("leveld.lvd"));
    EXPECT_FALSE(tools::route_for("toolongname.lvx"));
    EXPECT_FALSE(tools::route_for("my level.lvx"));
    EXPECT_FALSE(tools::route_for(".castle.lvx"));
    EXPECT_FALSE(tools::route_for("a\\b.lvx"));
}

struct CheckCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> findings;  // each must begin one finding, in this order
    std::string clean = {};             // without findings: the line that says so
};

std::string letters(std::string body) {
    body.resize(640, 'a');
    return body;
}

class CheckerCases : public ToolsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckerCases, NamesWhatIsWrong) {
    const CheckCase& c = GetParam();
    vtest::write_file("check.lvx", c.bytes);
    auto found = tools::check_level("check.lvx");
    ASSERT_TRUE(found);
    std::vector<std::string> lines;
    for (const auto& f : found->findings) lines.push_back(tools::format_finding(f));
    ASSERT_EQ(lines.size(), c.findings.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(c.findings[i], 0), 0u) << lines[i];
    if (found->findings.empty()) {
        EXPECT_EQ(tools::format_clean(found->counts), c.clean);
    }
}

// Row 19 a floor, a start at row 18 column 1 and an exit at row 18 column 20.
std::string clean() {
    std::string s(640, 'a');
    for (int c = 0; c < 32; ++c) s[19 * 32 + c] = 'b';
    s[18 * 32 + 1] = 'e';
    s[18 * 32 + 20] = 'f';
    return s;
}

std::string with(std::string s, int row, int col, char c) {
    s[row * 32 + col] = c;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckerCases,
    ::testing::Values(
        CheckCase{"clean", clean(), {}, "clean: 1 start, 1 exit, 0 keys, 0 doors"},
        // Both letters' doors counted, open and closed, and the exits.
        CheckCase{"clean_with_doors",
                  with(with(with(with(with(clean(), 18, 8, 'l'), 18, 12, 'm'), 18, 14, 'v'), 18, 16, 'w'), 18, 25, 'f'),
                  {}, "clean: 1 start, 2 exits, 1 key, 2 doors"},
        // The player drops from its start onto key A and takes it: counted as the level was loaded.
        CheckCase{"key_under_the_start", with(with(with(clean(), 18, 1, 'l'), 17, 1, 'e'), 18, 9, 'm'),
                  {}, "clean: 1 start, 1 exit, 1 key, 1 door"},
        CheckCase{"bad_letter", with(clean(), 3, 7, 'Z'), {"row 3, column 7: 'Z' is not a level letter"}},
        CheckCase{"short", clean().substr(0, 630), {"the file holds 630 level letters of 640"}},
        CheckCase{"long", clean() + "bbb", {"3 characters after the 640th letter"}},
        CheckCase{"two_starts", with(clean(), 18, 5, 'e'), {"row 18, column 5: another start marker"}},
        // Without a marker the player starts at the top-left corner, which the game plays; without
        // an exit here or in a fall-through level, nothing can be finished.
        CheckCase{"no_start_no_exit", letters(std::string(608, 'a') + std::string(32, 'b')),
                  {"no start marker", "unplayable: no exit, and none in the fall-through level"}},
        CheckCase{"no_start_falls_out", letters(std::string(32 * 18 + 5, 'a') + "f"),
                  {"no start marker", "row 0, column 0: from the start the player falls out"}},
        CheckCase{"lonely_key_and_door", with(with(clean(), 18, 8, 'n'), 18, 12, 'q'),
                  {"key B but no door B", "closed door C but no key C"}},
        CheckCase{"switch_without_door", with(with(clean(), 18, 8, 'x'), 18, 12, 'u'),
                  {"open door A but no switch A", "switch C but no open door C"}},
        CheckCase{"falls_out", with(clean(), 19, 1, 'a'), {"row 18, column 1: from the start the player falls out"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, CheckerCannotReadAMissingFile) { EXPECT_FALSE(tools::check_level("missing.lvx")); }

#if VOLTRIM_HAVE_PNG
TEST_F(ToolsTest, RendersInBothStylesAtAnyScale) {
    write_level("walk.lvx", walk);
    EXPECT_TRUE(tools::render_level("walk.lvx", "game.png", {}));
    EXPECT_EQ(png_size(vtest::read_file("game.png")), std::make_pair(320, 200));
    EXPECT_TRUE(tools::render_level("walk.lvx", "editor.png", {true, 3}));
    EXPECT_EQ(png_size(vtest::read_file("editor.png")), std::make_pair(960, 600));
    EXPECT_FALSE(tools::render_level("missing.lvx", "none.png", {}));
}
#endif

}  // namespace

// A game keeps the jump charge the game before left (sbdr::reset leaves js alone), and its first
// frame keeps it where the player starts with its head in a crawl block: from there the down
// arrow carries it to any jump. The reach map counts those jumps, and the searches, which play a
// run's first game (without a charge, whatever the player record holds), claim no shortest way
// there.
TEST_F(ToolsTest, StartUnderACrawlBlockMayKeepALeftCharge) {
    // The exit hangs in the air higher than a fresh jump from the crawl block's top gets.
    const Rows high = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aaaaaaaf", {}, {}, {}, {}, "aaaaag", "aaaaae"};
    Rows plain = high;
    plain[17] = "";
    write_level("high.lvx", high);
    write_level("plain.lvx", plain);
    auto under = tools::reach_level("high.lvx", {});
    auto open = tools::reach_level("plain.lvx", {});
    ASSERT_TRUE(under && open);
    EXPECT_TRUE(under->start_charged);
    EXPECT_TRUE(under->exit) << under->reason;
    EXPECT_FALSE(open->start_charged);
    EXPECT_FALSE(open->exit);

    // The exit is the next cell: found, but not proven the shortest for a charged start.
    write_level("next.lvx", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "ag", "aef"});
    tools::SolveOptions options;
    options.exhaustive = true;
    options.max_frames = 200;
    options.jobs = 1;
    const tools::Solution fresh = tools::solve_level("next.lvx", options);
    ASSERT_EQ(fresh.outcome, tools::Outcome::found) << fresh.reason;
    EXPECT_FALSE(fresh.shortest);
    EXPECT_NE(fresh.reason.find("jump charge"), std::string::npos) << fresh.reason;
    // The searches start as a run's first game does, whatever the player record holds (a search
    // leaves the charge of the last state it looked at).
    sb.js = 2.0f;
    ASSERT_TRUE(tools::start_level("high.lvx", {}));
    EXPECT_EQ(sb.js, 0.0f);
}

// Searches side by side give true answers for any number of processes: a way that replays,
// "shortest" only where it is (against the breadth-first search), the state bound kept over all
// of them; one process gives the very same way every run.
TEST_F(ToolsTest, AnswersHoldForEveryNumberOfJobs) {
    write_level("short.lvx", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "aaf", "aeg", "bbbbbbbb"});
    const int fewest = fewest_frames("short.lvx", 40);
    ASSERT_GT(fewest, 0);
    std::vector<uint8_t> first_keys;
    for (int jobs : {1, 1, 2, 5}) {
        tools::SolveOptions options;
        options.jobs = jobs;
        options.exhaustive = true;
        options.max_frames = 200;
        tools::Solution s = tools::solve_level("short.lvx", options);
        ASSERT_EQ(s.outcome, tools::Outcome::found) << jobs << " jobs: " << s.reason;
        EXPECT_TRUE(s.shortest) << jobs << " jobs: " << s.reason;
        EXPECT_EQ(static_cast<int>(s.keys.size()), fewest) << jobs << " jobs";
        EXPECT_EQ(s.flags_after.size(), s.keys.size());
        if (jobs == 1 && first_keys.empty()) {
            first_keys = s.keys;
        } else if (jobs == 1) {
            EXPECT_EQ(s.keys, first_keys) << "one process, two runs, two ways";
        }
    }
    write_level("walk.lvx", walk);
    for (int jobs : {1, 3}) {
        tools::SolveOptions options;
        options.jobs = jobs;
        options.max_states = 1000;
        tools::Solution s = tools::solve_level("walk.lvx", options);
        // A run of frames held in the archive may pass the bound by 40 frames, a node's children by 16.
        EXPECT_LE(s.states, options.max_states + 40u * jobs) << jobs << " jobs";
    }
}

