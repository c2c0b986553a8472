// The solver: searches over the game's own frame step (solve_state.h). Before any search, the
// reach map (reach.cpp) answers at once where no exit is in reach. A first way comes from an
// archive of coarse cells (solve_archive.h), which finds long ways cheaply, or, where that runs
// dry, from a search that follows the soonest state to each footing; then searches that keep
// close to the best way so far look for a shorter one, and with --exhaustive a search over exact
// states bounded from below proves the shortest (solve_search.h, solve_estimate.h).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "level/level.h"
#include "platform/pc/files.h"
#include "player/sbdr.h"
#include "tools/solve_archive.h"
#include "tools/solve_estimate.h"
#include "tools/solve_jobs.h"
#include "tools/solve_search.h"
#include "tools/solve_state.h"
#include "tools/tools.h"

namespace tools {

using namespace solver;

bool start_level(const std::string& level, const SolveOptions& options) {
    if (!platform::TextReader(level.c_str()).is_open()) return false;
    resetlevel();
    sb.reset();
    // sbdr::reset leaves the jump charge as the game before left it; the searches play the first
    // game of a run, which starts with none (the player record is zero-initialised).
    sb.js = 0.0f;
    getlevel(level.c_str());
    if (options.enter_falling_at) {
        sb.x = *options.enter_falling_at;
        sb.y = 0.0f;
        sb.dy = -2.0f;
    }
    return true;
}

namespace {

const char* limit_word(Limit limit) {
    switch (limit) {
        case Limit::memory: return "memory";
        case Limit::states: return "states";
        case Limit::time: return "time";
        case Limit::none: break;
    }
    return "";
}

}  // namespace

bool way_plays(const std::string& level, const SolveOptions& options, const std::vector<uint8_t>& keys,
               std::vector<uint8_t>& flags) {
    start_level(level, options);
    flags.clear();
    bool fallen = false;
    // The game reads no arrow in the level's first frame, nor in the first frame after a fall
    // into the fall-through level: loading that level clears the arrows after the wait that
    // brought them. A way that holds one there is not the way a script can play.
    bool idle = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (idle && keys[i] != 0) return false;
        bool fell = false;
        uint8_t end = step(keys[i], options.follow_fall, fell);
        fallen |= fell;
        idle = fell;
        flags.push_back(flags_now());
        if (end == 1) return i + 1 == keys.size() && (fallen || !options.require_fall);
        if (end != 0) return false;
    }
    return false;
}

namespace {

// How a line of search looks for its first way: the archive's cell in pixels, its haste, and a
// seed that shuffles the order it tries keys in (0: the order of key_choices).
struct Line {
    int cell = 5, haste = 2;
    uint32_t seed = 0;
};

// The lines that run beside the first (which is the one a single process runs): other cells,
// other hastes, other orders. Beyond the table, seeds alone tell them apart.
Line line_for(int job) {
    static constexpr Line lines[] = {{5, 2, 0}, {4, 2, 1}, {6, 3, 2}, {5, 4, 3}, {3, 2, 4}, {8, 2, 5}, {5, 1, 6}, {7, 2, 7}};
    if (job < static_cast<int>(std::size(lines))) return lines[job];
    return {4 + job % 4, 2 + job % 2, static_cast<uint32_t>(job)};
}

// Frames the first archive steps before the search of footings has a go, the frames each finer
// archive steps, and the states the search of footings gets to shorten a way found: budgets of
// states, not of time, so that one process gives the same way run after run.
constexpr uint64_t first_archive_steps = 1000000;
constexpr uint64_t finer_steps = 400000;
constexpr uint64_t shorter_states = 250000;

// One line of search over the level as start_level leaves the game: a first way from an archive
// tuned by `line` (or the search of footings), shorter ones near it, and with `exact` the search
// of exact states, which alone (first_way false) proves the shortest beside other processes.
SearchEnd search_line(const LevelReach& reach, const SolveOptions& options, const Line& line, bool first_way,
                      bool exact, Run& run) {
    SearchEnd end;
    Solution& result = end.solution;
    GridStore grids;
    const State first = save(grids, grids.intern(&block[0][0]), 1, 0);
    Estimate estimate(grids, options, reach.below ? &reach.below_grid : nullptr, reach.entries);
    Bound bound(grids, options);
    auto floor = [&](const State& s, uint16_t frames) { return frames + bound(s); };
    std::optional<std::vector<uint8_t>> keys;
    auto searched = [&](uint64_t states, uint64_t bytes) {
        result.states += states;
        run.states_before = result.states;
        result.peak_bytes = std::max(result.peak_bytes, bytes);
    };
    // --max-states bounds the states of every search together.
    auto left = [&](uint64_t most) {
        if (!options.max_states) return most;
        return std::min(most, options.max_states - std::min(options.max_states, result.states));
    };
    // The state bound of a search of nodes (0: as memory allows).
    auto nodes_left = [&]() -> uint64_t { return options.max_states ? std::max<uint64_t>(1, left(UINT64_MAX)) : 0; };
    auto better = [&](std::optional<std::vector<uint8_t>>& way) {
        if (!way || (keys && way->size() >= keys->size())) return;
        keys = std::move(way);
        if (run.found) run.found(*keys);
    };

    // A first way: from the archive of coarse cells, or where it runs dry or out of room, from
    // the search of footings.
    Limit stopped = Limit::none;
    bool cut = false;
    if (first_way) {
        Archive archive(run, grids, estimate, first, line.cell, line.haste, line.seed);
        auto way = archive.run(options.max_frames, left(first_archive_steps));
        searched(archive.steps(), archive.peak_bytes());
        if (archive.stopped() == Limit::time) stopped = Limit::time;
        if (left(1) == 0) stopped = Limit::states;
        better(way);
        // Then archives that count the frames spent as much as the frames to go, at finer cells,
        // for a shorter way.
        for (int cell : {line.cell, line.cell - 1, line.cell - 2}) {
            if (!keys || run.out_of_time() || left(1) == 0 || cell < 2) break;
            Archive finer(run, grids, estimate, first, cell, 1, line.seed);
            auto shorter = finer.run(static_cast<uint32_t>(keys->size() - 1), left(finer_steps));
            searched(finer.steps(), finer.peak_bytes());
            better(shorter);
        }
        // The search of footings: where the archive found none, for a first way; after it, within
        // a budget, for a shorter one, as it keeps apart the states the archive's cells merge.
        if (stopped == Limit::none && !run.out_of_time() && left(1) > 0) {
            uint64_t budget = keys ? left(shorter_states) : nodes_left();
            Search quick(run, grids, first, budget, false);
            auto way = quick.run([&](const State& s, uint16_t frames) { return frames + estimate(s); }, floor,
                                 keys ? static_cast<uint32_t>(keys->size() - 1) : options.max_frames, budget);
            searched(quick.states(), quick.peak_bytes());
            if (!keys) {
                stopped = quick.stopped();
                cut = quick.cut();
            }
            better(way);
        }
        // Where the search of footings ran out of room, the archive once more, without a bound.
        if (!keys && archive.stopped() == Limit::states && left(1) > 0 && !run.out_of_time()) {
            Archive again(run, grids, estimate, first, line.cell, line.haste, line.seed + 1);
            auto way = again.run(options.max_frames, left(UINT64_MAX));
            searched(again.steps(), again.peak_bytes());
            if (again.stopped() == Limit::time) stopped = Limit::time;
            better(way);
        }
        if (!keys) {
            result.outcome = Outcome::not_found;
            result.limit = limit_word(stopped);
            result.reason = stopped != Limit::none ? "no way found before the search reached " + limit_text(stopped, options)
                            : cut ? "no way found within " + std::to_string(options.max_frames) + " frames"
                                  : "no way found; the search merges states that stand alike, so "
                                    "--exhaustive may still find one";
        }
        // Within a budget of states, searches that keep close to the best way so far for a
        // shorter one.
        for (uint64_t budget = left(options.polish_states); keys && budget > 0 && !run.out_of_time();) {
            Corridor corridor(grids, first, *keys, options.follow_fall);
            Search shorter(run, grids, first, budget, false);
            const int off = static_cast<int>(2 * keys->size());
            auto way = shorter.run(
                [&](const State& s, uint16_t frames) {
                    std::optional<int> along = corridor(s);
                    return frames + (along ? *along : off + estimate(s));
                },
                floor, static_cast<uint32_t>(keys->size() - 1), budget);
            searched(shorter.states(), shorter.peak_bytes());
            budget -= std::min(budget, shorter.states());
            if (!way) break;
            better(way);
        }
    }
    // --exhaustive: every exact state that could still beat the best way, nearest bound first.
    if (exact) {
        Search search(run, grids, first, nodes_left(), true);
        uint32_t limit = run.within(keys ? static_cast<uint32_t>(keys->size() - 1) : options.max_frames);
        auto way = search.run(floor, floor, limit, UINT64_MAX);
        searched(search.states(), search.peak_bytes());
        better(way);
        result.limit.clear();
        if (search.stopped() == Limit::none) {
            end.proven = true;
            end.beaten = search.frames_limit();
            if (keys) {
                result.reason.clear();
            } else if (!search.cut()) {
                result.outcome = Outcome::no_way;
                result.reason = "every state the player can reach has been searched";
            } else {
                result.outcome = Outcome::not_found;
                result.reason = "no way within " + std::to_string(options.max_frames) + " frames";
            }
        } else {
            result.outcome = Outcome::not_found;
            result.limit = limit_word(search.stopped());
            const bool way_known = keys || run.within(UINT32_MAX) < UINT32_MAX;
            result.reason = (way_known ? "the search of exact states reached " : "no way found before the search reached ") +
                            limit_text(search.stopped(), options);
        }
    }
    if (keys) {
        result.outcome = Outcome::found;
        result.keys = std::move(*keys);
    }
    return end;
}

}  // namespace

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
    // One line of search in this process; with --jobs more, each in a process of its own, and
    // with --exhaustive the search of exact states in one more, which decides.
    const int jobs = job_count(options);
    if (jobs == 1) {
        start_level(level, options);
        Run run(options);
        SearchEnd end = search_line(*reach, options, line_for(0), true, options.exhaustive, run);
        result = std::move(end.solution);
        result.shortest = end.proven && result.outcome == Outcome::found;
    } else {
        Jobs portfolio;
        portfolio.count = jobs;
        const int exact = options.exhaustive ? jobs - 1 : -1;
        portfolio.decides = exact;
        portfolio.body = [&](int job, Run& run) {
            start_level(level, run.options());
            return search_line(*reach, run.options(), line_for(job), job != exact, job == exact, run);
        };
        std::vector<uint8_t> flags;
        portfolio.replays = [&](const std::vector<uint8_t>& keys) { return way_plays(level, options, keys, flags); };
        result = run_jobs(portfolio, options);
    }
    // The searches start without a jump charge; a game after another may start with the one it
    // left, which this level's first frame keeps: no way and no shorter one are then proven.
    if (reach->start_charged && (result.outcome == Outcome::no_way || result.shortest)) {
        const std::string charge = "a game after another may start with the jump charge it left, which the "
                                   "first frame here keeps";
        if (result.outcome == Outcome::no_way) {
            result.outcome = Outcome::not_found;
            result.reason = "none from a start without a jump charge, but " + charge;
        } else {
            result.shortest = false;
            result.reason = charge;
        }
    }
    if (result.outcome == Outcome::found) {
        // Every way is played once more by the real frame step before it is given.
        std::vector<uint8_t> flags;
        if (!way_plays(level, options, result.keys, flags)) {
            result.outcome = Outcome::not_found;
            result.shortest = false;
            result.keys.clear();
            result.reason = "the way found does not replay to the exit (a fault of the solver)";
            return finish(result);
        }
        result.flags_after = std::move(flags);
    }
    return finish(result);
}

std::string answer_line(const Solution& s) {
    char searched[96];
    if (s.states == 0) {
        std::snprintf(searched, sizeof searched, "from the reach map alone, in %.2f s", s.seconds);
    } else {
        std::snprintf(searched, sizeof searched, "%llu states searched in %.2f s, %.0f MB",
                      static_cast<unsigned long long>(s.states), s.seconds, s.peak_bytes / 1048576.0);
    }
    switch (s.outcome) {
        case Outcome::no_way: return "no way exists: " + s.reason + " (" + searched + ")";
        case Outcome::not_found: return "none found within the limits: " + s.reason + " (" + searched + ")";
        case Outcome::found: break;
        case Outcome::refused:
        case Outcome::unreadable: return "";
    }
    std::string shortest = s.shortest         ? "the shortest way"
                           : s.reason.empty() ? "not proven the shortest (--exhaustive tries to)"
                                              : "not proven the shortest: " + s.reason;
    return "solved in " + std::to_string(s.keys.size()) + " frames, " + shortest + " (" + searched + ")";
}

}  // namespace tools
