// Searches side by side (--jobs): the game's physics lives in its globals, so each search runs in
// a process of its own and sends the ways it finds, as keys, to the process that started it,
// which plays each one with the real frame step before it takes it.
#pragma once
#include <functional>
#include <vector>

#include "tools/solve_search.h"
#include "tools/tools.h"

namespace tools::solver {

// What one search ended with: its answer (its keys not yet replayed) and, for the search of exact
// states, what it proved.
struct SearchEnd {
    Solution solution;
    bool proven = false;  // every way of at most `beaten` frames is among the ways it was told of
    uint32_t beaten = 0;
};

// The searches to run, `count` of them; `body(i, run)` is search i, run in a process of its
// own, with `run` telling it of the ways found elsewhere. `replays`: whether keys play to the exit.
struct Jobs {
    int count = 1;
    std::function<SearchEnd(int job, Run& run)> body;
    std::function<bool(const std::vector<uint8_t>&)> replays;
    // The search whose end is the answer (-1: the first to end with a way, or the last to end);
    // it gets half the memory and the states, the others share the rest.
    int decides = -1;
};

// Runs the jobs until the answer, then stops the others. The answer holds the shortest way that
// replays (its keys only; the caller gives the rest), "shortest" only when the deciding search
// proved it, and "no way" only when that search did; the states of all, and the sum of the
// memory each held at most.
Solution run_jobs(const Jobs& jobs, const SolveOptions& options);

// The processes `--jobs` asks for (0: one a core), no more than the memory bound gives room for.
int job_count(const SolveOptions& options);

}  // namespace tools::solver
