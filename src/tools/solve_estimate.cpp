#include "tools/solve_estimate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace tools::solver {

namespace {

// Cells to the nearest source, a source counting from its own number of cells (`from`, -1: not
// a source), for a player who walks and falls through any cell that is not solid but rises only
// by jumping: one or two cells from where it stands, up to four from just above fire. Worked
// backwards from the sources: a cell is one step from a cell it can move into.
std::vector<int> spread(const Grid& g, const std::vector<int>& from) {
    auto at = [&](int r, int col) -> uint8_t {
        return (r < 0 || r >= ROWS || col < 0 || col >= COLS) ? uint8_t{EMPTY} : g[r * COLS + col];
    };
    auto open = [&](int r, int col) {
        return r >= 0 && r < ROWS && col >= 0 && col < COLS && !issidewall(g[r * COLS + col]);
    };
    auto stands = [&](int r, int col) { return isground(at(r + 1, col)); };  // a jump starts here
    auto launches = [&](int r, int col) { return at(r, col) == FIRE || at(r + 1, col) == FIRE; };

    std::vector<int> dist(ROWS * COLS, -1);
    using Item = std::pair<int, int>;  // cells, cell
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> todo;
    std::vector<int> teleporters;
    for (int i = 0; i < ROWS * COLS; ++i) {
        if (from[i] >= 0) todo.emplace(from[i], i);
        if (g[i] == TELEPORT) teleporters.push_back(i);
    }
    while (!todo.empty()) {
        // Plain names, not a structured binding: the browser build's compiler does not let the
        // lambda below capture one.
        const int d = todo.top().first, i = todo.top().second;
        todo.pop();
        if (dist[i] >= 0) continue;
        dist[i] = d;
        int r = i / COLS, col = i % COLS;
        auto reach = [&](int fr, int fc) {
            if (open(fr, fc) && dist[fr * COLS + fc] < 0) todo.emplace(d + 1, fr * COLS + fc);
        };
        reach(r, col - 1);  // walked in from the side
        reach(r, col + 1);
        reach(r - 1, col);  // fell in from above
        for (int dc = -1; dc <= 1; ++dc) {
            if (stands(r + 1, col + dc)) reach(r + 1, col + dc);  // jumped up from below
            if (open(r + 1, col + dc) && stands(r + 2, col + dc)) reach(r + 2, col + dc);  // charged
            for (int k = 1; k <= 4; ++k)
                if (launches(r + k, col + dc)) reach(r + k, col + dc);  // thrown up by fire
        }
        if (g[i] == TELEPORT) {
            for (int t : teleporters) reach(t / COLS, t % COLS);
        }
    }
    return dist;
}

template <typename Target>
std::vector<int> spread_to(const Grid& g, Target target) {
    std::vector<int> from(ROWS * COLS, -1);
    for (int i = 0; i < ROWS * COLS; ++i)
        if (target(i)) from[i] = 0;
    return spread(g, from);
}

// The grid once the key or switch in cell i is taken, as the game's lockdoors and opendoors leave it.
Grid taken(const Grid& g, int i) {
    Grid after = g;
    uint8_t t = g[i];
    uint8_t door = static_cast<uint8_t>(t + 1);  // a key's closed door, a switch's open door
    for (uint8_t& c : after) {
        if (c != door) continue;
        c = iskey(t) ? uint8_t{EMPTY} : static_cast<uint8_t>(door - 8);
    }
    after[i] = EMPTY;
    return after;
}

}  // namespace

int middle_cell(const State& s) {
    int col = std::clamp(static_cast<int>(s.x + 5) / 10, 0, COLS - 1);
    int row = std::clamp(static_cast<int>(s.y + 5) / 10, 0, ROWS - 1);
    return row * COLS + col;
}

Estimate::Estimate(const GridStore& grids, const SolveOptions& options, const Grid* below,
                   const std::vector<int>& entries)
    : grids_(grids), fall_first_(options.require_fall) {
    if (!below) return;
    std::vector<int> d = spread_to(*below, [&](int i) { return (*below)[i] == EXIT; });
    for (int e : entries) {
        if (d[e] >= 0 && (below_ < 0 || d[e] < below_)) below_ = d[e];
    }
}

int Estimate::operator()(const State& s) {
    const Maps& m = maps(s.grid);
    int at = middle_cell(s);
    // By a fall: the way out of the bottom and on from the top of the fall-through level.
    int by_fall = below_ >= 0 && m.fall[at] >= 0 ? m.fall[at] + below_ : -1;
    if (fall_first_ && !s.fallen) return by_fall >= 0 ? 8 * by_fall : 1000;
    int to_exit = m.exit[at], to_key = m.key[at];
    if (to_exit >= 0 && (by_fall < 0 || to_exit <= by_fall)) return 8 * to_exit;
    if (by_fall >= 0) return 8 * by_fall;
    if (to_key >= 0) return 200 + 8 * to_key;
    return 1000;
}

const Estimate::Maps& Estimate::maps(uint32_t id) {
    auto it = cache_.find(id);
    if (it != cache_.end()) return it->second;
    const Grid& g = grids_.at(id);
    Maps m;
    // The exit, or a key or switch from which the exit is in reach once it is taken.
    std::vector<int> from(ROWS * COLS, -1);
    for (int i = 0; i < ROWS * COLS; ++i) {
        if (g[i] == EXIT) from[i] = 0;
    }
    for (int i = 0; i < ROWS * COLS; ++i) {
        if (!iskey(g[i]) && !isswitch(g[i])) continue;
        Grid after = taken(g, i);
        int on = spread_to(after, [&](int j) { return after[j] == EXIT; })[i];
        if (on >= 0) from[i] = on;
    }
    m.exit = spread(g, from);
    m.key = spread_to(g, [&](int i) { return iskey(g[i]) || isswitch(g[i]); });
    m.fall = spread_to(g, [&](int i) { return i >= (ROWS - 1) * COLS && !issidewall(g[i]); });
    return cache_.emplace(id, std::move(m)).first->second;
}

// A bound from below on the frames left: the frames needed at the most a frame can move the
// player, read off physics.cpp for every state a frame can start from.
//
// Sideways under 2.1 pixels: sbdr::move ends with `x = x + dx`, and |dx| stays under 2.1 (sbdr::left
// and sbdr::right step by 0.1 only a speed under 2.0, and the slopes push through them); the
// wall steps move x by one pixel and set dx to 0, the screen edges put x back on the screen.
//
// Upward under 13 pixels: in sbdr::move only `y = y - dy` lifts (the top edge puts y at 0 from
// above the screen, the head bump sets y to trunc(y) + 2, at least a pixel lower), and in
// sbdr::check_onair the landing snap `y = 10 * ((int16_t)((double)y + 1) / 10)` lifts to the
// multiple of 10 at or below y + 1, by less than 9 pixels. dy is at most js + 2 (sbdr::up, from
// standing, in the fire step or at the frame's end) or the sideways speed (the slopes); js stays
// under 2.1 (fire adds 0.1 below 2.0, crouching 0.0625 below 0.5), so dy < 4.1. A frame that
// moves by more than 3.9 took off from standing, on a multiple of 10 (the snap of the frame
// before), and the snap puts it at most 10 pixels higher; after one frame of gravity dy < 3.9,
// and 3.9 + 9 < 13. Teleporters move the player anywhere: with one in the grid there is no bound.
//
// Down the screen, before a fall into the fall-through level: under 12 pixels a frame. The fall
// speed grows by 0.2 a frame, so a fall across the 200-pixel screen reaches less than 9.2 pixels
// a frame (a slope may start it at 2.1), and the head bump adds at most 2.
int Bound::operator()(const State& s) {
    // The moves are under the figures, so a way needs at least the next whole number of frames
    // above the quotient; the millionth keeps a quotient that rounding lifted onto a whole number.
    auto whole = [](double frames) { return static_cast<int>(std::ceil(frames - 1e-6)); };
    const Exits& e = exits(s.grid);
    if (e.teleporters) return 0;
    double best = 1e9;
    if (options_.follow_fall) best = std::max(0.0, (190.0 - s.y) / fall_per_frame);
    if (options_.require_fall && !s.fallen) return whole(best);
    for (auto [r, c] : e.cells) {
        // The feet (the player's bottom row, y + 9) must come into the exit's cell and x or x + 9
        // into its columns.
        double gap = std::max({0.0, 10.0 * c - (s.x + 9.0), s.x - (10.0 * c + 9)});
        double rise = std::max(0.0, (s.y + 9.0) - (10.0 * r + 9));
        best = std::min(best, std::max(gap / sideways_per_frame, rise / rise_per_frame));
    }
    return best < 1e9 ? whole(best) : 0;
}

const Bound::Exits& Bound::exits(uint32_t id) {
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

Corridor::Corridor(GridStore& grids, const State& first, const std::vector<uint8_t>& keys, bool follow_fall) {
    State s = first;
    std::vector<std::pair<State, int>> along{{s, static_cast<int>(keys.size())}};
    uint32_t held = UINT32_MAX;
    uint8_t end = 0;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        advance(s, grids, held, keys[i], follow_fall, end);
        along.emplace_back(s, static_cast<int>(keys.size() - i - 1));
    }
    constexpr int off_the_way = 100;
    for (const auto& [st, left] : along) {
        auto& d = left_[key(st)];
        if (d.empty()) d.assign(ROWS * COLS, INT32_MAX);
        int at = middle_cell(st);
        for (int i = 0; i < ROWS * COLS; ++i) {
            int far = std::max(std::abs(i / COLS - at / COLS), std::abs(i % COLS - at % COLS));
            d[i] = std::min(d[i], left + off_the_way * far);
        }
    }
}

std::optional<int> Corridor::operator()(const State& s) const {
    auto it = left_.find(key(s));
    if (it == left_.end()) return std::nullopt;
    return it->second[middle_cell(s)];
}

}  // namespace tools::solver
