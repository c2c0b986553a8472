/*
 * Searches for keys that lead to the exit while keeping one current state per coarse cell, the one
 * reached in the fewest frames. The run loop pops the entry of lowest priority, holds each key
 * combination until the state enters another cell, and queues what it reaches there. Entries link
 * to their parents by index, from which the way is read back once the exit is met.
 */
#include "tools/solve_archive.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tools::solver {

Archive::Archive(Run& run, GridStore& grids, Estimate& estimate, const State& first, int cell, int haste,
                 uint32_t seed)
    : run_(run), grids_(grids), estimate_(estimate), cell_(cell), haste_(haste) {
    auto keys = key_choices(false);
    order_.assign(keys.begin(), keys.end());
    if (seed) std::shuffle(order_.begin(), order_.end(), std::mt19937(seed));
    // The parent UINT32_MAX marks the root, where way() stops.
    entries_.push_back({first, UINT32_MAX, 0, 0, 0});
    cells_.emplace(cell_of(first), 0);
}

// Packs the classes into one key, the grid in the low 32 bits. With cells of 5, x = 12 gives
// floor(2.4) + 1 = 3, and any negative x gives 0. The y class has 7 bits: cells of 2 reach 101,
// but cells of 1 would spill into x.
uint64_t Archive::cell_of(const State& s) const {
    // Speeds in broad classes: sideways to the whole pixel a frame; rising, still or falling;
    // the jump's charge none, building, full from crouching, or more from fire.
    auto coarse = [&](float v, int top) { return static_cast<uint64_t>(std::clamp(static_cast<int>(std::floor(v / cell_)), -1, top) + 1); };
    uint64_t dx = static_cast<uint64_t>(std::clamp(std::lround(s.dx), -2l, 2l) + 2);
    uint64_t dy = s.dy > 0.05f ? 2 : s.dy < -0.05f ? 0 : 1;
    uint64_t js = s.js == 0 ? 0 : s.js < 0.5f ? 1 : s.js == 0.5f ? 2 : 3;
    uint64_t k = coarse(s.x, 330 / cell_);
    k = k << 7 | coarse(s.y, 200 / cell_);
    k = k << 3 | dx;
    k = k << 2 | dy;
    k = k << 2 | js;
    k = k << 1 | (s.burncount > 0);
    k = k << 1 | s.onair;
    k = k << 1 | s.fallen;
    k = k << 1 | s.idle;
    return k << 32 | s.grid;
}

uint64_t Archive::bytes() const {
    return entries_.capacity() * sizeof(Entry) + cells_.size() * 40 + cells_.bucket_count() * 8 + open_.bytes() +
           grids_.bytes();
}

// Collects the runs last first, then reverses: 2 frames of B after 3 of A are gathered as BBAAA
// and returned as AAABB.
std::vector<uint8_t> Archive::way(uint32_t entry, uint8_t keys, int held) const {
    std::vector<uint8_t> out(held, keys);
    for (uint32_t n = entry; entries_[n].parent != UINT32_MAX; n = entries_[n].parent) {
        out.insert(out.end(), entries_[n].held, entries_[n].keys);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<std::vector<uint8_t>> Archive::run(uint32_t frames_limit, uint64_t max_steps) {
    const SolveOptions& options = run_.options();
    constexpr int longest_hold = 40;  // frames a combination is held at most without a new cell
    // A larger haste makes spent frames count less: estimate 100 after 60 frames ranks 130 at
    // haste 2, but 160 at haste 1.
    auto priority = [&](const State& s, uint16_t frames) {
        return static_cast<uint32_t>(estimate_(s) + frames / haste_);
    };
    open_.push(priority(entries_[0].state, 0), {0, 0});
    uint64_t tried = 0;
    while (!open_.empty()) {
        if ((++tried & 63) == 0) {
            peak_ = std::max(peak_, bytes());
            if (peak_ > options.max_memory / 2) {
                stopped_ = Limit::memory;
                return std::nullopt;
            }
            if (run_.out_of_time()) {
                stopped_ = Limit::time;
                return std::nullopt;
            }
            run_.report(steps_, bytes());
            frames_limit = run_.within(frames_limit);
        }
        uint32_t from = open_.pop().node;
        // A copy, because the push_back below may move the entries.
        const Entry here = entries_[from];
        if (cells_[cell_of(here.state)] != from) continue;  // a sooner state took the cell since
        const uint64_t cell = cell_of(here.state);
        for (uint8_t keys : order_) {
            if (steps_ >= max_steps) {  // looked at before each run of frames: at most 40 over
                stopped_ = Limit::states;
                return std::nullopt;
            }
            // A level (re)started takes one frame without keys.
            if (here.state.idle && keys != 0) continue;
            State s = here.state;
            int held = 0;
            uint8_t end = 0;
            uint64_t now = cell;
            // The frame limit also cuts a hold short: from frame 118 with a limit of 120, at most
            // two frames are played.
            while (held < longest_hold && here.frames + static_cast<uint32_t>(held) < frames_limit) {
                State before = s;
                bool playing = advance(s, grids_, held_grid_, keys, options.follow_fall, end);
                ++held;
                ++steps_;
                if (!playing) break;
                now = cell_of(s);
                if (now != cell || s == before) break;
            }
            if (end == 1 && (s.fallen || !options.require_fall)) {
                std::vector<uint8_t> keys_way = way(from, keys, held);
                run_.best_frames = static_cast<uint32_t>(keys_way.size());
                peak_ = std::max(peak_, bytes());
                return keys_way;
            }
            if (end != 0 || now == cell) continue;
            uint16_t frames = static_cast<uint16_t>(here.frames + held);
            // The index is that of the entry pushed below. A tie keeps the older entry; a beaten
            // one stays stored, since others may have it as parent, and is skipped when popped.
            auto [it, added] = cells_.try_emplace(now, static_cast<uint32_t>(entries_.size()));
            if (!added) {
                if (entries_[it->second].frames <= frames) continue;
                it->second = static_cast<uint32_t>(entries_.size());
            }
            entries_.push_back({s, from, frames, keys, static_cast<uint8_t>(held)});
            open_.push(priority(s, frames), {it->second, 0});
        }
    }
    exhausted_ = true;
    peak_ = std::max(peak_, bytes());
    return std::nullopt;
}

}  // namespace tools::solver
