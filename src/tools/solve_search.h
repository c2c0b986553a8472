// The search over the game's frames: nodes for the states met, a table of the states seen, and a
// queue ordered by whole-number priorities.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/solve_state.h"

namespace tools::solver {

// What stopped a search before it had looked at everything it was asked to.
enum class Limit { none, memory, states, time };
std::string limit_text(Limit limit, const SolveOptions& options);

// Shared by the searches of one solve: the clock, the memory bound, the best way so far, and the
// progress reports a few times a second.
class Run {
public:
    explicit Run(const SolveOptions& options);
    const SolveOptions& options() const { return options_; }
    bool out_of_time() const;
    double seconds() const;
    // The states searched before the current search, and the shortest way found so far (0: none).
    uint64_t states_before = 0;
    uint32_t best_frames = 0;
    void report(uint64_t states, uint64_t bytes);

    // Beside searches in other processes (--jobs): told of every way found here, and asked for
    // the frames of the shortest way found anywhere (0: none yet), which no search need match.
    std::function<void(const std::vector<uint8_t>&)> found;
    std::function<uint32_t()> known_best;
    // The frames a way must stay within to be of use: `frames_limit`, or less once a shorter way
    // is known elsewhere.
    uint32_t within(uint32_t frames_limit) const;

private:
    const SolveOptions& options_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_report_ = started_;
};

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
    // Fetches the slot of hash h into the cache ahead of find.
    void prefetch(uint64_t h) const { __builtin_prefetch(&slots_[h & (slots_.size() - 1)]); }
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
    void grow();
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// Open nodes by whole-number priority, the lowest first; of equal ones the last pushed, which is
// as a rule the furthest on.
class BucketQueue {
public:
    struct Entry {
        uint32_t node;
        uint16_t floor;  // at least the frames of a way through the node
    };
    void push(uint32_t priority, Entry e);
    bool empty() const { return size_ == 0; }
    Entry pop();
    uint64_t bytes() const { return bytes_; }

private:
    std::vector<std::vector<Entry>> buckets_;
    std::size_t low_ = 0, size_ = 0;
    uint64_t bytes_ = 0;
};

// One search from the level's start. The priority orders the open states; `floor` (from the
// bound) is at most the frames a way through a state can take, and states whose floor cannot
// beat `frames_limit` (the way found so far, once there is one) are not followed.
class Search {
public:
    using Priority = std::function<int(const State&, uint16_t frames)>;
    // exact: tell apart every state that is not an exact duplicate, rather than every footing,
    // and try every key combination.
    Search(Run& run, GridStore& grids, const State& first, uint64_t max_states, bool exact);

    // The keys of the shortest way it met, if any. After the first way, `more_states_after_first`
    // more states at most look for a shorter one.
    std::optional<std::vector<uint8_t>> run(const Priority& priority, const Priority& floor,
                                            uint32_t frames_limit, uint64_t more_states_after_first);

    uint64_t states() const { return nodes_.size(); }
    Limit stopped() const { return stopped_; }  // the bound that ended it, if one did
    bool cut() const { return cut_; }           // states were left for want of frames
    uint32_t frames_limit() const { return limit_; }  // what a way had to stay within at the end
    uint64_t peak_bytes() const { return peak_; }

private:
    struct Node {
        State state;
        uint32_t parent;
        uint16_t frames;
        uint8_t keys;
    };
    uint64_t bytes() const;
    uint64_t key_hash(const State& s) const;
    // Whether a state reached in `frames` gets somewhere first or sooner than before; when it
    // does, the table records it as node `n`.
    bool fresh(const State& s, uint64_t hash, uint16_t frames, uint32_t n);

    Run& run_;
    GridStore& grids_;
    uint64_t max_states_;
    bool exact_;
    std::vector<Node> nodes_;
    BucketQueue open_;
    Seen seen_;
    Children children_;
    uint32_t held_ = UINT32_MAX;  // the grid the game's cells hold, when known
    Limit stopped_ = Limit::none;
    bool cut_ = false;
    uint32_t limit_ = 0;
    uint64_t peak_ = 0;
};

}  // namespace tools::solver
