// What the solver knows of the frames still to go from a state: a guess that orders the search
// (Estimate), a bound from below that may prune it (Bound), and the frames left along a way
// already found (Corridor).
#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include "tools/solve_state.h"

namespace tools::solver {

// A rough number of frames from a state to an exit: the way through the cells that are not
// solid, reckoned at eight frames a cell: a little more than a full-speed walk takes, which
// makes the search press on along the way rather than widen around it. Where a closed door bars
// the exit, the way to a key or switch and on from there to the exit with its doors opened or
// shut; where that does not help either, the way to the nearest key or switch, plus a toll; on
// the way to a fall, the way down. Only the order of the search depends on it.
class Estimate {
public:
    // below: the fall-through level, when a fall can lead there, and its cells where falls come in.
    Estimate(const GridStore& grids, const SolveOptions& options, const Grid* below,
             const std::vector<int>& entries);
    int operator()(const State& s);

private:
    struct Maps {
        // Cells to the nearest exit (by a key or switch where it takes one), to the nearest key
        // or switch, and out of the bottom; -1: no way.
        std::vector<int> exit, key, fall;
    };
    const Maps& maps(uint32_t id);

    const GridStore& grids_;
    bool fall_first_;
    int below_ = -1;  // cells from the top of the fall-through level to its exit; -1: no fall helps
    std::unordered_map<uint32_t, Maps> cache_;
};

// A bound from below on the frames from a state to an exit; see its definition for why it holds.
class Bound {
public:
    Bound(const GridStore& grids, const SolveOptions& options) : grids_(grids), options_(options) {}
    // Whole frames: the frames a way can take are whole.
    int operator()(const State& s);

    // The most a frame can move the player, in pixels (see Bound::operator()).
    static constexpr double sideways_per_frame = 2.1;
    static constexpr double rise_per_frame = 13.0;
    static constexpr double fall_per_frame = 12.0;

private:
    struct Exits {
        std::vector<std::pair<int, int>> cells;
        bool teleporters = false;
    };
    const Exits& exits(uint32_t id);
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
    Corridor(GridStore& grids, const State& first, const std::vector<uint8_t>& keys, bool follow_fall);
    // nullopt off the grids the way passes through.
    std::optional<int> operator()(const State& s) const;

private:
    static uint64_t key(const State& s) { return uint64_t{s.grid} << 1 | s.fallen; }
    std::unordered_map<uint64_t, std::vector<int>> left_;
};

// The cell that holds the player's middle, clamped to the grid.
int middle_cell(const State& s);

}  // namespace tools::solver
