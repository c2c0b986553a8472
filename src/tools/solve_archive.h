// A first way, found cheaply: an archive of coarse cells (where the player is to a few pixels,
// roughly how it moves, the grid), each holding the soonest state found in it. From an archived
// state every key combination is held until the player comes into another cell, and a cell met
// for the first time joins the archive; the cells the estimate puts nearest an exit go first.
// A long way costs a few thousand cells rather than millions of states; it is no shortest way,
// and the searches after it cut it short.
#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include "tools/solve_estimate.h"
#include "tools/solve_search.h"

namespace tools::solver {

class Archive {
public:
    // cell: the size of a cell in pixels; haste: how much less the frames spent so far count
    // than the estimate of the frames to go (1: alike); seed: shuffles the order the keys are
    // tried in (0: the order of key_choices).
    Archive(Run& run, GridStore& grids, Estimate& estimate, const State& first, int cell, int haste,
            uint32_t seed = 0);
    // The keys of the first way found within `frames_limit` frames and `max_steps` frames
    // stepped, if any.
    std::optional<std::vector<uint8_t>> run(uint32_t frames_limit, uint64_t max_steps);

    uint64_t steps() const { return steps_; }    // frames stepped
    bool exhausted() const { return exhausted_; }  // every cell met was tried
    Limit stopped() const { return stopped_; }
    uint64_t peak_bytes() const { return peak_; }

private:
    struct Entry {
        State state;
        uint32_t parent;
        uint16_t frames;
        uint8_t keys;  // held from the parent's state ...
        uint8_t held;  // ... for this many frames
    };
    uint64_t cell_of(const State& s) const;
    uint64_t bytes() const;
    std::vector<uint8_t> way(uint32_t entry, uint8_t keys, int held) const;

    Run& run_;
    GridStore& grids_;
    Estimate& estimate_;
    int cell_, haste_;
    std::vector<uint8_t> order_;  // the key combinations, in the order they are tried
    std::vector<Entry> entries_;
    std::unordered_map<uint64_t, uint32_t> cells_;  // cell -> entry
    BucketQueue open_;
    uint32_t held_grid_ = UINT32_MAX;
    uint64_t steps_ = 0, peak_ = 0;
    bool exhausted_ = false;
    Limit stopped_ = Limit::none;
};

}  // namespace tools::solver
