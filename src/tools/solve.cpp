// The solver: a best-first search over the game's own frame step. Each node is the whole state
// that the next frames depend on; the edges are the key combinations a player can hold in a
// frame. The search goes first where a rough estimate of the frames still needed is smallest
// (the way through the open cells to an exit, or to a key when doors bar it). A state is dropped
// when an exact duplicate, or by default any state of the same footing, was reached in as few
// frames or fewer. Before it, the reach map (reach.cpp) answers at once where no exit is in
// reach; after the first way, a search that keeps close to it looks for a shorter one, and with
// --exhaustive a search over exact states bounded from below proves the shortest.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

#include "game/game.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "platform/files.h"
#include "player/sbdr.h"
#include "tools/tools.h"

namespace tools {
namespace {

using Grid = std::array<uint8_t, ROWS * COLS>;

// Everything a frame's physics reads that it does not set itself first. The pose height `h` and
// the facing `lastmove` only steer the drawing, so they are left out.
struct State {
    float x, y, dx, dy, js;
    uint8_t onair, burncount;
    uint8_t idle;    // the level was just (re)started: no key can be held in the coming frame
    uint8_t fallen;  // the player has fallen into the fall-through level on the way here
    uint32_t grid;
};
static_assert(sizeof(State) == 28);

// Where a state stands, to the pixel and to the tenth of a pixel per frame. Two states with the
// same footing behave alike for many frames, so the search follows only the soonest to reach each
// footing; --exhaustive tells apart every state that is not an exact duplicate (slower, but it
// misses no way within the frame limit).
struct Footing {
    int16_t x, y;
    int8_t dx, dy;
    uint8_t js, onair, burncount, idle, fallen;
    uint32_t grid;
};
static_assert(sizeof(Footing) == 16);

uint64_t hash_bytes(const void* p, std::size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<const uint8_t*>(p)[i];
        h *= 1099511628211ull;
    }
    return h;
}

int8_t tenths(float v) { return static_cast<int8_t>(std::clamp(std::lround(v * 10.0), -120l, 120l)); }
int16_t pixel(float v) { return static_cast<int16_t>(std::clamp(std::floor(v), -1000.0f, 1000.0f)); }

Footing footing(const State& s) {
    Footing f;
    std::memset(&f, 0, sizeof f);  // the padding byte too: footings are told apart by their bytes
    f.x = pixel(s.x);
    f.y = pixel(s.y);
    f.dx = tenths(s.dx);
    f.dy = tenths(s.dy);
    f.js = static_cast<uint8_t>(std::lround(std::clamp(s.js, 0.0f, 10.0f) * 20.0));
    f.onair = s.onair;
    f.burncount = s.burncount;
    f.idle = s.idle;
    f.fallen = s.fallen;
    f.grid = s.grid;
    return f;
}

// Grids change rarely (keys, switches, traps), so each distinct grid is stored once.
class GridStore {
public:
    uint32_t intern(const uint8_t* cells) {
        Grid g;
        std::memcpy(g.data(), cells, g.size());
        auto& ids = index_[hash_bytes(g.data(), g.size())];
        for (uint32_t id : ids) {
            if (grids_[id] == g) return id;
        }
        grids_.push_back(g);
        ids.push_back(static_cast<uint32_t>(grids_.size() - 1));
        return ids.back();
    }
    const Grid& at(uint32_t id) const { return grids_[id]; }
    uint64_t bytes() const { return grids_.size() * (sizeof(Grid) + 24); }

private:
    std::deque<Grid> grids_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> index_;
};

// `held`: the grid the game's cells hold already, if any (a frame that changed none leaves them so).
void load(const State& s, const GridStore& grids, uint32_t held) {
    if (held != s.grid) std::memcpy(block, grids.at(s.grid).data(), ROWS * COLS);
    sb.x = s.x;
    sb.y = s.y;
    sb.dx = s.dx;
    sb.dy = s.dy;
    sb.js = s.js;
    sb.onair = s.onair;
    burncount = s.burncount;
    lastmove = 0;
    ext = 0;
    esc = 0;
}

// The state the frame left; `before` is the grid the frame started from.
State save(GridStore& grids, uint32_t before, uint8_t idle, uint8_t fallen) {
    State s{};
    s.x = sb.x;
    s.y = sb.y;
    s.dx = sb.dx;
    s.dy = sb.dy;
    s.js = sb.js;
    s.onair = sb.onair;
    s.burncount = burncount;
    s.idle = idle;
    s.fallen = fallen;
    bool same = std::memcmp(block, grids.at(before).data(), ROWS * COLS) == 0;
    s.grid = same ? before : grids.intern(&block[0][0]);
    return s;
}

void hold(uint8_t keys) {
    ::left = (keys & KEY_LEFT) ? 1 : 0;
    ::right = (keys & KEY_RIGHT) ? 1 : 0;
    ::up = (keys & KEY_UP) ? 1 : 0;
    ::down = (keys & KEY_DOWN) ? 1 : 0;
}

uint8_t flags_now() {
    return static_cast<uint8_t>((::left ? KEY_LEFT : 0) | (::right ? KEY_RIGHT : 0) |
                                (::up ? KEY_UP : 0) | (::down ? KEY_DOWN : 0));
}

// One game frame's physics from the loaded state with `keys` held. Returns the game-end code;
// a fall out of the bottom continues in the fall-through level when asked to, as the game does.
uint8_t step(uint8_t keys, bool follow_fall, bool& fell) {
    hold(keys);
    physics_frame();
    fell = false;
    if (ext == 2 && follow_fall) {
        fallthrough();
        fell = true;
        return 0;
    }
    return ext;
}

// A rough number of frames from a state to an exit: the way through the cells that are not
// solid, reckoned at eight frames a cell: a little more than a full-speed walk takes, which
// makes the search press on along the way rather than widen around it. Where doors bar every exit, the way to
// the nearest key or switch, plus a toll; on the way to a fall, the way down. Only the order of
// the search depends on it.
class Estimate {
public:
    // below: the fall-through level, when a fall can lead there, and its cells where falls come in.
    Estimate(const GridStore& grids, const SolveOptions& options, const Grid* below, const std::vector<int>& entries)
        : grids_(grids), fall_first_(options.require_fall) {
        if (!below) return;
        std::vector<int> d = spread(*below, [&](int i) { return (*below)[i] == EXIT; });
        for (int e : entries) {
            if (d[e] >= 0 && (below_ < 0 || d[e] < below_)) below_ = d[e];
        }
    }

    double operator()(const State& s) {
        const Maps& m = maps(s.grid);
        int col = std::clamp(static_cast<int>(s.x + 5) / 10, 0, COLS - 1);
        int row = std::clamp(static_cast<int>(s.y + 5) / 10, 0, ROWS - 1);
        int at = row * COLS + col;
        // By a fall: the way out of the bottom and on from the top of the fall-through level.
        int by_fall = below_ >= 0 && m.fall[at] >= 0 ? m.fall[at] + below_ : -1;
        if (fall_first_ && !s.fallen) return by_fall >= 0 ? 8.0 * by_fall : 1000;
        int to_exit = m.exit[at], to_key = m.key[at];
        if (to_exit >= 0) return 8.0 * to_exit;
        if (by_fall >= 0) return 8.0 * by_fall;
        if (to_key >= 0) return 200 + 8.0 * to_key;
        return 1000;
    }

private:
    struct Maps {
        // Cells to the nearest exit, key or switch, and out of the bottom; -1: no way.
        std::vector<int> exit, key, fall;
    };

    // Cells to the nearest target cell, for a player who walks and falls through any cell that is
    // not solid but rises only by jumping: one or two cells from where it stands, up to four from
    // just above fire. Worked backwards from the targets: a cell is one step from a cell it can
    // move into.
    template <typename Target>
    static std::vector<int> spread(const Grid& g, Target target) {
        auto at = [&](int r, int col) -> uint8_t {
            return (r < 0 || r >= ROWS || col < 0 || col >= COLS) ? uint8_t{EMPTY} : g[r * COLS + col];
        };
        auto open = [&](int r, int col) {
            return r >= 0 && r < ROWS && col >= 0 && col < COLS && !issidewall(g[r * COLS + col]);
        };
        auto stands = [&](int r, int col) {  // ground under the cell: a jump starts here
            return isground(at(r + 1, col));
        };
        auto launches = [&](int r, int col) { return at(r, col) == FIRE || at(r + 1, col) == FIRE; };

        std::vector<int> dist(ROWS * COLS, -1);
        std::deque<int> todo;
        std::vector<int> teleporters;
        for (int i = 0; i < ROWS * COLS; ++i) {
            if (target(i)) {
                dist[i] = 0;
                todo.push_back(i);
            }
            if (g[i] == TELEPORT) teleporters.push_back(i);
        }
        while (!todo.empty()) {
            int i = todo.front();
            todo.pop_front();
            int r = i / COLS, col = i % COLS;
            auto from = [&](int fr, int fc) {
                if (!open(fr, fc)) return;
                int j = fr * COLS + fc;
                if (dist[j] < 0) {
                    dist[j] = dist[i] + 1;
                    todo.push_back(j);
                }
            };
            from(r, col - 1);  // walked in from the side
            from(r, col + 1);
            from(r - 1, col);  // fell in from above
            for (int dc = -1; dc <= 1; ++dc) {
                if (stands(r + 1, col + dc)) from(r + 1, col + dc);  // jumped up from below
                if (open(r + 1, col + dc) && stands(r + 2, col + dc)) from(r + 2, col + dc);  // charged
                for (int k = 1; k <= 4; ++k)
                    if (launches(r + k, col + dc)) from(r + k, col + dc);  // thrown up by fire
            }
            if (g[i] == TELEPORT) {
                for (int t : teleporters) from(t / COLS, t % COLS);
            }
        }
        return dist;
    }

    const Maps& maps(uint32_t id) {
        auto it = cache_.find(id);
        if (it != cache_.end()) return it->second;
        const Grid& g = grids_.at(id);
        Maps m;
        m.exit = spread(g, [&](int i) { return g[i] == EXIT; });
        m.key = spread(g, [&](int i) {
            uint8_t t = g[i];
            return t == KEYA || t == KEYB || t == KEYC || t == SWITCHA || t == SWITCHB || t == SWITCHC;
        });
        m.fall = spread(g, [&](int i) { return i >= (ROWS - 1) * COLS && !issidewall(g[i]); });
        return cache_.emplace(id, std::move(m)).first->second;
    }

    const GridStore& grids_;
    bool fall_first_;
    int below_ = -1;  // cells from the top of the fall-through level to its exit; -1: no fall helps
    std::unordered_map<uint32_t, Maps> cache_;
};

// The key combinations worth trying: at most one arrow sideways, up and down in any mix.
// Each without the up arrow comes right before the same with it: the up arrow acts only at the
// end of a frame in which the player stands, so where the frame without it leaves the player in
// the air, the frame with it would give the very same state and is not stepped. The down arrow
// likewise changes nothing for a player who ends the frame in the air with no charge, unless a
// teleporter or crawl block reads it at the start of the frame or fire charges the jump there;
// the arrows without it come first.
constexpr uint8_t choices[] = {
    0, KEY_UP, KEY_LEFT, KEY_LEFT | KEY_UP, KEY_RIGHT, KEY_RIGHT | KEY_UP,
    KEY_DOWN, KEY_DOWN | KEY_UP, KEY_LEFT | KEY_DOWN, KEY_LEFT | KEY_DOWN | KEY_UP,
    KEY_RIGHT | KEY_DOWN, KEY_RIGHT | KEY_DOWN | KEY_UP,
};


// A lower bound on the frames to an exit of the state's grid: sideways the player gains at most
// about 2.1 pixels a frame, upward at most about 4.2. A fall into the fall-through level, where
// it counts, is bounded only by the way down, at under 12 pixels a frame; teleporters are not
// bounded at all.
class Bound {
public:
    Bound(const GridStore& grids, const SolveOptions& options) : grids_(grids), options_(options) {}

    double operator()(const State& s) {
        const Exits& e = exits(s.grid);
        if (e.teleporters) return 0;
        double best = 1e9;
        if (options_.follow_fall) best = std::max(0.0, (190.0 - s.y) / 12.0);
        if (options_.require_fall && !s.fallen) return best;
        for (auto [r, c] : e.cells) {
            double gap = std::max({0.0, 10.0 * c - (s.x + 9.0), s.x - (10.0 * c + 9)});
            double rise = std::max(0.0, (s.y + 9.0) - (10.0 * r + 9));
            best = std::min(best, std::max(gap / 2.2, rise / 4.2));
        }
        return best < 1e9 ? best : 0;
    }

private:
    struct Exits {
        std::vector<std::pair<int, int>> cells;
        bool teleporters = false;
    };
    const Exits& exits(uint32_t id) {
        auto it = cache_.find(id);
        if (it != cache_.end()) return it->second;
        Exits e;
        const Grid& g = grids_.at(id);
        for (int i = 0; i < ROWS * COLS; ++i) {
            if (g[i] == EXIT) e.cells.emplace_back(i / COLS, i % COLS);
            e.teleporters |= g[i] == TELEPORT;
        }
        return cache_.emplace(id, std::move(e)).first->second;
    }
    const GridStore& grids_;
    const SolveOptions& options_;
    std::unordered_map<uint32_t, Exits> cache_;
};

// The frames left along a way already found, from the places it passes: a state in a cell the
// way passes at frame i, with the same grid, has n - i frames left along it, and a toll for every
// cell it stands farther off. A search ordered by it keeps close to the way and finds where it
// can be cut short; the toll is high, since a cell off the way may be a floor away from it.
class Corridor {
public:
    Corridor(GridStore& grids, const State& first, const std::vector<uint8_t>& keys, bool follow_fall) {
        State s = first;
        std::vector<std::pair<State, int>> along{{s, static_cast<int>(keys.size())}};
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            load(s, grids, UINT32_MAX);
            bool fell = false;
            step(keys[i], follow_fall, fell);
            s = save(grids, s.grid, fell ? 1 : 0, s.fallen | fell);
            along.emplace_back(s, static_cast<int>(keys.size() - i - 1));
        }
        constexpr int off_the_way = 100;
        for (const auto& [st, left] : along) {
            auto& d = left_[key(st)];
            if (d.empty()) d.assign(ROWS * COLS, INT32_MAX);
            int at = cell(st);
            for (int i = 0; i < ROWS * COLS; ++i) {
                int far = std::max(std::abs(i / COLS - at / COLS), std::abs(i % COLS - at % COLS));
                d[i] = std::min(d[i], left + off_the_way * far);
            }
        }
    }

    // nullopt off the grids the way passes through.
    std::optional<double> operator()(const State& s) const {
        auto it = left_.find(key(s));
        if (it == left_.end()) return std::nullopt;
        return it->second[cell(s)];
    }

private:
    static uint64_t key(const State& s) { return uint64_t{s.grid} << 1 | s.fallen; }
    static int cell(const State& s) {
        int col = std::clamp(static_cast<int>(s.x + 5) / 10, 0, COLS - 1);
        int row = std::clamp(static_cast<int>(s.y + 5) / 10, 0, ROWS - 1);
        return row * COLS + col;
    }
    std::unordered_map<uint64_t, std::vector<int>> left_;
};

// Whether a frame from this state reads the down arrow before the player's ground is known: in a
// teleporter, against a crawl block, or in fire (which charges the jump the arrow keeps).
bool down_is_unread(const State& s, const GridStore& grids) {
    const Grid& g = grids.at(s.grid);
    auto at = [&](double a, double b) -> uint8_t {
        double r = (static_cast<double>(s.y) + a) / 10, c = (static_cast<double>(s.x) + b) / 10;
        if (!(r > -1.0 && r < ROWS && c > -1.0 && c < COLS)) return EMPTY;
        return g[static_cast<int>(r) * COLS + static_cast<int>(c)];
    };
    for (int b : {2, 7}) {
        if (at(1, b) == TELEPORT || at(7, b) == FIRE) return false;
    }
    // The crawl-block stop looks later in the frame, after the screen edge, a wall or a ceiling
    // may have moved the player: up to 2.1 pixels left, 1 right, 2 down.
    for (double a : {0.0, 2.0})
        for (double b : {-0.1, 3.0, 4.9, 8.0})
            if (at(a, b) == CRAWL) return false;
    return true;
}

// Seen states: for each footing (or each exact state) the node that reached it in the fewest
// frames. Open addressing over node numbers, with a 64-bit hash beside each: footings are told
// apart by their hashes alone, exact states (--exhaustive) byte for byte.
class Seen {
public:
    static constexpr uint32_t none = UINT32_MAX;
    struct Slot {
        uint64_t hash = 0;
        uint32_t node = none;
        uint16_t frames = 0;  // the frames of that node, kept here to spare a look at it
    };

    Seen() : slots_(1u << 16) {}

    // The slot for a key of hash h: holding the node that matches, or empty (node == none).
    template <typename Match>
    Slot& find(uint64_t h, Match match) {
        if (4 * (count_ + 1) > 3 * slots_.size()) grow();
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.node == none) {
                s.hash = h;
                return s;
            }
            if (s.hash == h && match(s.node)) return s;
        }
    }
    void inserted() { ++count_; }
    uint64_t bytes() const { return slots_.size() * sizeof(Slot); }
    // What growing would add for a while: the larger table beside this one.
    uint64_t growth_bytes() const { return 40 * count_ > 27 * slots_.size() ? 2 * bytes() : 0; }

private:
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.node == none) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].node != none) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

uint64_t mix(const void* p, std::size_t n) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    const auto* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, b + i, std::min<std::size_t>(8, n - i));
        h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    }
    return h ^ (h >> 29);
}

struct Node {
    State state;
    uint32_t parent;
    uint16_t frames;
    uint8_t keys;
};

// One search from the level's start. `priority` orders the open states; `floor` is at most the
// frames a way through a state can take, and states whose floor cannot beat `frames_limit` (the
// way found so far, once there is one) are not followed. Returns the keys of the shortest way it
// met, if any.
class Search {
public:
    // exact: tell apart every state that is not an exact duplicate, rather than every footing.
    Search(const SolveOptions& options, GridStore& grids, const State& first, uint64_t max_states, bool exact)
        : options_(options), grids_(grids), exact_(exact) {
        // Room for every node and open entry up front: nothing moves, and only what is used is
        // touched. The memory bound stops the search before it is all used.
        uint64_t by_memory = options.max_memory / (sizeof(Node) + sizeof(Entry));
        max_states_ = std::min<uint64_t>(max_states ? max_states : by_memory, by_memory);
        max_states_ = std::min<uint64_t>(max_states_, UINT32_MAX - 1);
        nodes_.reserve(max_states_ + choices_count);
        open_.reserve(max_states_ + choices_count);
        nodes_.push_back({first, UINT32_MAX, 0, 0});
        fresh(0);
    }

    template <typename Priority, typename Floor>
    std::optional<std::vector<uint8_t>> run(Priority priority, Floor floor, uint32_t frames_limit,
                                            uint64_t more_states_after_first) {
        open_.clear();
        push({static_cast<float>(priority(nodes_[0].state, 0)), static_cast<float>(floor(nodes_[0].state, 0)), 0, 0});
        std::optional<uint32_t> goal;
        uint64_t stop_at = max_states_;
        uint64_t expanded = 0;
        while (!open_.empty() && nodes_.size() < stop_at) {
            std::pop_heap(open_.begin(), open_.end());
            Entry e = open_.back();
            open_.pop_back();
            const Node here = nodes_[e.node];
            if (here.frames + 1u > frames_limit || e.floor >= frames_limit + 1.0f) {
                if (!goal) cut_ = true;
                continue;
            }
            if ((++expanded & 1023) == 0) {
                if (bytes() + seen_.growth_bytes() > options_.max_memory) {
                    out_of_memory_ = true;
                    break;
                }
                report(here.frames, goal ? static_cast<double>(frames_limit + 1) : e.priority);
            }
            bool airborne = false;  // the frame without the up arrow ended in the air
            bool down_idle[3] = {};  // ... and the down arrow cannot change it (by sideways arrow)
            bool down_unread = here.state.js == 0 && down_is_unread(here.state, grids_);
            for (uint8_t keys : choices) {
                if (here.state.idle && keys != 0) continue;
                if ((keys & KEY_UP) && airborne) continue;
                int side = keys & (KEY_LEFT | KEY_RIGHT);
                if ((keys & KEY_DOWN) && down_idle[side]) continue;
                load(here.state, grids_, held_);
                held_ = UINT32_MAX;
                bool fell = false;
                uint8_t end = step(keys, options_.follow_fall, fell);
                airborne = sb.onair != 0;
                if (!(keys & (KEY_DOWN | KEY_UP))) down_idle[side] = down_unread && airborne;
                uint16_t frames = static_cast<uint16_t>(here.frames + 1);
                if (end == 1 && (here.state.fallen || !options_.require_fall)) {
                    nodes_.push_back({here.state, e.node, frames, keys});
                    goal = static_cast<uint32_t>(nodes_.size() - 1);
                    frames_limit = frames - 1u;  // from now on only a shorter way is of use
                    stop_at = std::min<uint64_t>(max_states_, nodes_.size() + more_states_after_first);
                    break;
                }
                if (end != 0) continue;  // killed, or fallen out with nowhere to go
                nodes_.push_back({save(grids_, here.state.grid, fell ? 1 : 0, here.state.fallen | fell),
                                  e.node, frames, keys});
                held_ = nodes_.back().state.grid;
                if (!fresh(static_cast<uint32_t>(nodes_.size() - 1))) {
                    nodes_.pop_back();
                    continue;
                }
                const State& next = nodes_.back().state;
                push({static_cast<float>(priority(next, frames)), static_cast<float>(floor(next, frames)),
                           static_cast<uint32_t>(nodes_.size() - 1), frames});
            }
            peak_ = std::max(peak_, bytes());
        }
        stopped_ = (out_of_memory_ || nodes_.size() >= max_states_) && !open_.empty();
        if (!goal) return std::nullopt;
        std::vector<uint8_t> keys;
        for (uint32_t n = *goal; nodes_[n].parent != UINT32_MAX; n = nodes_[n].parent) {
            keys.push_back(nodes_[n].keys);
        }
        std::reverse(keys.begin(), keys.end());
        return keys;
    }

    uint64_t states() const { return nodes_.size(); }
    bool stopped() const { return stopped_; }      // the memory or state bound ended it
    bool cut() const { return cut_; }              // states were left for want of frames
    uint64_t peak_bytes() const { return peak_; }

private:
    // The lowest priority first; of equal ones, the state furthest on.
    struct Entry {
        float priority, floor;
        uint32_t node;
        uint16_t frames;
        bool operator<(const Entry& o) const {
            return priority != o.priority ? priority > o.priority : frames < o.frames;
        }
    };
    static constexpr std::size_t choices_count = sizeof choices;

    void push(const Entry& e) {
        open_.push_back(e);
        std::push_heap(open_.begin(), open_.end());
    }

    // What the search holds: the nodes and open entries so far, the seen table, the grids.
    uint64_t bytes() const {
        return (nodes_.size() + choices_count) * sizeof(Node) + (open_.size() + choices_count) * sizeof(Entry) +
               seen_.bytes() + grids_.bytes();
    }

    void report(uint32_t frames, double estimate) {
        if (!options_.progress) return;
        auto now = std::chrono::steady_clock::now();
        if (now - last_report_ < std::chrono::milliseconds(250)) return;
        last_report_ = now;
        Progress p;
        p.frames = frames;
        p.seconds = std::chrono::duration<double>(now - started_).count();
        p.states = nodes_.size();
        p.estimate = estimate;
        p.bytes = bytes();
        options_.progress(p);
    }

    // A state is worth following when it gets somewhere first, or sooner than before: the fewest
    // frames in which each footing (or each exact state) has been reached so far.
    bool fresh(uint32_t n) {
        const Node& node = nodes_[n];
        Seen::Slot* slot;
        if (exact_) {
            slot = &seen_.find(mix(&node.state, sizeof(State)), [&](uint32_t m) {
                return std::memcmp(&nodes_[m].state, &node.state, sizeof(State)) == 0;
            });
        } else {
            Footing f = footing(node.state);
            slot = &seen_.find(mix(&f, sizeof f), [](uint32_t) { return true; });
        }
        if (slot->node == Seen::none) {
            seen_.inserted();
        } else if (node.frames >= slot->frames) {
            return false;
        }
        slot->node = n;
        slot->frames = node.frames;
        return true;
    }

    const SolveOptions& options_;
    GridStore& grids_;
    uint64_t max_states_;
    bool exact_;
    std::vector<Node> nodes_;
    std::vector<Entry> open_;  // a heap: the lowest priority on top
    Seen seen_;
    uint32_t held_ = UINT32_MAX;  // the grid the game's cells hold, when known
    bool stopped_ = false, cut_ = false, out_of_memory_ = false;
    uint64_t peak_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_report_ = started_;
};

}  // namespace

bool start_level(const std::string& level, const SolveOptions& options) {
    if (!platform::TextReader(level.c_str()).is_open()) return false;
    resetlevel();
    sb.reset();
    getlevel(level.c_str());
    if (options.enter_falling_at) {
        sb.x = *options.enter_falling_at;
        sb.y = 0.0f;
        sb.dy = -2.0f;
    }
    return true;
}

Solution solve_level(const std::string& level, const SolveOptions& options) {
    auto started = std::chrono::steady_clock::now();
    auto finish = [&](Solution& s) {
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return s;
    };
    Solution result;
    auto checked = check_level(level);
    if (!checked) return finish(result);
    if (const Finding* f = refusal(*checked, options)) {
        result.outcome = Outcome::refused;
        result.reason = describe_finding(*f);
        return finish(result);
    }
    // What the player can reach at best: when that leaves out the exit, no search is needed.
    std::optional<LevelReach> reach = reach_level(level, options);
    if (!reach->exit) {
        result.outcome = Outcome::no_way;
        result.reason = reach->reason;
        return finish(result);
    }
    start_level(level, options);
    GridStore grids;
    const State first = save(grids, grids.intern(&block[0][0]), 1, 0);

    // First a quick way, pressing on where the estimate says the exit is nearest; then, within
    // a budget of states, searches that keep close to the best way so far for a shorter one.
    std::optional<std::vector<uint8_t>> keys;
    Estimate estimate(grids, options, reach->below ? &reach->below_grid : nullptr, reach->entries);
    Bound bound(grids, options);
    auto floor = [&](const State& s, uint16_t frames) { return frames + bound(s); };
    {
        Search quick(options, grids, first, options.max_states, false);
        keys = quick.run([&](const State& s, uint16_t frames) { return frames + estimate(s); }, floor,
                         options.max_frames, 0);
        result.states = quick.states();
        result.peak_bytes = quick.peak_bytes();
        if (!keys) {
            result.outcome = Outcome::not_found;
            result.reason = quick.stopped()
                                ? "no way found before the search reached its memory bound"
                                : quick.cut() ? "no way found within " + std::to_string(options.max_frames) + " frames"
                                              : "no way found; the search merges states that stand alike, so "
                                                "--exhaustive may still find one";
        }
    }
    for (uint64_t budget = options.polish_states; keys && budget > 0;) {
        Corridor corridor(grids, first, *keys, options.follow_fall);
        Search shorter(options, grids, first, budget, false);
        auto better = shorter.run(
            [&](const State& s, uint16_t frames) {
                std::optional<double> left = corridor(s);
                return frames + (left ? *left : 2 * keys->size() + estimate(s));
            },
            floor, static_cast<uint32_t>(keys->size() - 1), budget);
        result.states += shorter.states();
        result.peak_bytes = std::max(result.peak_bytes, shorter.peak_bytes());
        budget -= std::min(budget, shorter.states());
        if (!better) break;
        keys = std::move(better);
    }
    // --exhaustive: every exact state that could still beat the best way, nearest bound first.
    if (options.exhaustive) {
        Search exact(options, grids, first, options.max_states, true);
        uint32_t limit = keys ? static_cast<uint32_t>(keys->size() - 1) : options.max_frames;
        auto better = exact.run(floor, floor, limit, UINT64_MAX);
        result.states += exact.states();
        result.peak_bytes = std::max(result.peak_bytes, exact.peak_bytes());
        if (better) keys = std::move(better);
        if (!exact.stopped()) {
            if (keys) {
                result.shortest = true;
            } else if (!exact.cut()) {
                result.outcome = Outcome::no_way;
                result.reason = "every state the player can reach has been searched";
            } else {
                result.reason = "no way within " + std::to_string(options.max_frames) + " frames";
            }
        } else {
            result.reason = keys ? "the search of exact states reached its memory bound"
                                 : "no way found before the search reached its memory bound";
        }
    }
    if (keys) {
        result.outcome = Outcome::found;
        if (!options.exhaustive) result.reason.clear();
        result.keys = std::move(*keys);
        // Once more along the way found, for the flags each frame leaves behind.
        start_level(level, options);
        for (uint8_t k : result.keys) {
            bool fell = false;
            step(k, options.follow_fall, fell);
            result.flags_after.push_back(flags_now());
        }
    }
    return finish(result);
}

}  // namespace tools

