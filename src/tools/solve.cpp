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
#include "tools/solve_search.h"
#include "tools/solve_state.h"
#include "tools/tools.h"

namespace tools {

using namespace solver;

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

// Plays the keys from the level's start with the real frame step: true when the last frame,
// and no frame before it, reaches an exit that counts; `flags` gets the key flags each frame left.
bool replays(const std::string& level, const SolveOptions& options, const std::vector<uint8_t>& keys,
             std::vector<uint8_t>& flags) {
    start_level(level, options);
    flags.clear();
    bool fallen = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bool fell = false;
        uint8_t end = step(keys[i], options.follow_fall, fell);
        fallen |= fell;
        flags.push_back(flags_now());
        if (end == 1) return i + 1 == keys.size() && (fallen || !options.require_fall);
        if (end != 0) return false;
    }
    return false;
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
    start_level(level, options);
    GridStore grids;
    const State first = save(grids, grids.intern(&block[0][0]), 1, 0);
    Run run(options);

    Estimate estimate(grids, options, reach->below ? &reach->below_grid : nullptr, reach->entries);
    Bound bound(grids, options);
    auto floor = [&](const State& s, uint16_t frames) { return frames + bound(s); };
    auto searched = [&](uint64_t states, uint64_t bytes) {
        result.states += states;
        run.states_before = result.states;
        result.peak_bytes = std::max(result.peak_bytes, bytes);
    };

    // A first way: from the archive of coarse cells, or where it runs dry or out of room, from
    // the search of footings.
    std::optional<std::vector<uint8_t>> keys;
    Limit stopped = Limit::none;
    {
        Archive archive(run, grids, estimate, first, 5, 2);
        keys = archive.run(options.max_frames, options.max_states ? options.max_states : UINT64_MAX);
        searched(archive.steps(), archive.peak_bytes());
        if (archive.stopped() == Limit::time) stopped = Limit::time;
    }
    // Then archives that count the frames spent as much as the frames to go, at finer cells,
    // for a shorter way.
    for (int cell : {5, 4, 3}) {
        if (!keys || run.out_of_time()) break;
        Archive archive(run, grids, estimate, first, cell, 1);
        auto better = archive.run(static_cast<uint32_t>(keys->size() - 1), 400000);
        searched(archive.steps(), archive.peak_bytes());
        if (better) keys = std::move(better);
    }
    bool cut = false;
    if (!keys && stopped == Limit::none) {
        Search quick(run, grids, first, options.max_states, false);
        keys = quick.run([&](const State& s, uint16_t frames) { return frames + estimate(s); }, floor,
                         options.max_frames, 0);
        searched(quick.states(), quick.peak_bytes());
        stopped = quick.stopped();
        cut = quick.cut();
    }
    if (!keys) {
        result.outcome = Outcome::not_found;
        result.limit = limit_word(stopped);
        result.reason = stopped != Limit::none ? "no way found before the search reached " + limit_text(stopped, options)
                        : cut ? "no way found within " + std::to_string(options.max_frames) + " frames"
                              : "no way found; the search merges states that stand alike, so "
                                "--exhaustive may still find one";
    }
    // Within a budget of states, searches that keep close to the best way so far for a shorter one.
    for (uint64_t budget = options.polish_states; keys && budget > 0 && !run.out_of_time();) {
        Corridor corridor(grids, first, *keys, options.follow_fall);
        Search shorter(run, grids, first, budget, false);
        const int off = static_cast<int>(2 * keys->size());
        auto better = shorter.run(
            [&](const State& s, uint16_t frames) {
                std::optional<int> left = corridor(s);
                return frames + (left ? *left : off + estimate(s));
            },
            floor, static_cast<uint32_t>(keys->size() - 1), budget);
        searched(shorter.states(), shorter.peak_bytes());
        budget -= std::min(budget, shorter.states());
        if (!better) break;
        keys = std::move(better);
    }
    // --exhaustive: every exact state that could still beat the best way, nearest bound first.
    if (options.exhaustive) {
        Search exact(run, grids, first, options.max_states, true);
        uint32_t limit = keys ? static_cast<uint32_t>(keys->size() - 1) : options.max_frames;
        auto better = exact.run(floor, floor, limit, UINT64_MAX);
        searched(exact.states(), exact.peak_bytes());
        if (better) keys = std::move(better);
        if (exact.stopped() == Limit::none) {
            if (keys) {
                result.shortest = true;
            } else if (!exact.cut()) {
                result.outcome = Outcome::no_way;
                result.reason = "every state the player can reach has been searched";
            } else {
                result.limit.clear();
                result.reason = "no way within " + std::to_string(options.max_frames) + " frames";
            }
        } else {
            result.limit = limit_word(exact.stopped());
            result.reason = keys ? "the search of exact states reached " + limit_text(exact.stopped(), options)
                                 : "no way found before the search reached " + limit_text(exact.stopped(), options);
        }
    }
    if (keys) {
        // Every way is played once more by the real frame step before it is given.
        std::vector<uint8_t> flags;
        if (!replays(level, options, *keys, flags)) {
            result.outcome = Outcome::not_found;
            result.shortest = false;
            result.reason = "the way found does not replay to the exit (a fault of the solver)";
            return finish(result);
        }
        result.outcome = Outcome::found;
        result.limit.clear();
        if (!options.exhaustive) result.reason.clear();
        result.keys = std::move(*keys);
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
