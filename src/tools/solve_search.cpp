/*
 * Looks for a short key sequence to an exit by best-first search over game frames. A Search keeps
 * its nodes in one vector, each with its parent's number, and the queue and the seen table refer
 * to them by number. Its run method pops a node, has Children step the frames from it, passes new
 * states through fresh and queues those that remain. Once an exit is met the frame limit drops
 * below that way, and the search goes on for a shorter one. Run supplies the clock, the options
 * and the progress reports.
 */
#include "tools/solve_search.h"

#include <algorithm>

namespace tools::solver {

std::string limit_text(Limit limit, const SolveOptions& options) {
    switch (limit) {
        case Limit::memory:
            return "the memory bound (--max-memory " + std::to_string(options.max_memory >> 20) + " MB)";
        case Limit::states:
            return "the state bound (--max-states " + std::to_string(options.max_states) + ")";
        case Limit::time:
            return "the time bound (--max-time " + std::to_string(options.max_seconds) + " s)";
        case Limit::none:
            break;
    }
    return "no bound";
}

Run::Run(const SolveOptions& options) : options_(options) {}

double Run::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

// A known best of 412 with a limit of 3000 gives 411, since a way is of use here only if it is
// shorter. The test for 0 also keeps best - 1 from wrapping round.
uint32_t Run::within(uint32_t frames_limit) const {
    uint32_t best = known_best ? known_best() : 0;
    return best > 0 ? std::min(frames_limit, best - 1) : frames_limit;
}

bool Run::out_of_time() const { return options_.max_seconds > 0 && seconds() >= options_.max_seconds; }

void Run::report(uint64_t states, uint64_t bytes) {
    if (!options_.progress) return;
    auto now = std::chrono::steady_clock::now();
    if (now - last_report_ < std::chrono::milliseconds(250)) return;
    last_report_ = now;
    Progress p;
    p.states = states_before + states;
    p.seconds = seconds();
    p.best_frames = best_frames;
    p.bytes = bytes;
    p.max_bytes = options_.max_memory;
    options_.progress(p);
}

// The size stays a power of two, as the mask needs. The stored hashes are enough to place the
// slots again, and as the keys are already distinct the first empty slot will do.
void Seen::grow() {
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

void BucketQueue::push(uint32_t priority, Entry e) {
    priority = std::min<uint32_t>(priority, UINT16_MAX);
    if (priority >= buckets_.size()) {
        bytes_ += (priority + 1 - buckets_.size()) * sizeof(buckets_[0]);
        buckets_.resize(priority + 1);
    }
    auto& b = buckets_[priority];
    std::size_t had = b.capacity();
    b.push_back(e);
    bytes_ += (b.capacity() - had) * sizeof(Entry);
    // A push below the current bucket moves the scan back, so pop can start from low_ and still
    // find the lowest.
    low_ = std::min<std::size_t>(low_, priority);
    ++size_;
}

// The queue must not be empty: the scan has no end test of its own.
BucketQueue::Entry BucketQueue::pop() {
    while (buckets_[low_].empty()) ++low_;
    Entry e = buckets_[low_].back();
    buckets_[low_].pop_back();
    --size_;
    return e;
}

Search::Search(Run& run, GridStore& grids, const State& first, uint64_t max_states, bool exact)
    : run_(run), grids_(grids), exact_(exact) {
    // Room for every node up front: nothing moves, and only what is used is touched. The memory
    // bound stops the search before it is all used.
    const SolveOptions& options = run.options();
    // With 36-byte nodes and 8-byte entries, 240 MB gives room for 5719505 nodes.
    uint64_t by_memory = options.max_memory / (sizeof(Node) + sizeof(BucketQueue::Entry));
    max_states_ = std::min<uint64_t>(max_states ? max_states : by_memory, by_memory);
    // UINT32_MAX marks the root's parent and an empty slot, so no node may have that number.
    max_states_ = std::min<uint64_t>(max_states_, UINT32_MAX - 1);
    // The spare 16 take the children of the last expansion, as run looks at the count only between
    // expansions.
    nodes_.reserve(max_states_ + 16);
    nodes_.push_back({first, UINT32_MAX, 0, 0});
    fresh(first, key_hash(first), 0, 0);
}

uint64_t Search::bytes() const {
    return nodes_.size() * sizeof(Node) + open_.bytes() + seen_.bytes() + grids_.bytes();
}

uint64_t Search::key_hash(const State& s) const {
    if (exact_) return hash_bytes(&s, sizeof s);
    Footing f = footing(s);
    return hash_bytes(&f, sizeof f);
}

// A footing first reached in 40 frames is refused at 40 or 41 but taken over at 38. The caller
// must then push node n at once, since later exact matches read nodes_[n].
bool Search::fresh(const State& s, uint64_t hash, uint16_t frames, uint32_t n) {
    Seen::Slot* slot;
    if (exact_) {
        slot = &seen_.find(hash, [&](uint32_t m) { return nodes_[m].state == s; });
    } else {
        slot = &seen_.find(hash, [](uint32_t) { return true; });
    }
    if (slot->node == Seen::none) {
        seen_.inserted();
    } else if (frames >= slot->frames) {
        return false;
    }
    slot->node = n;
    slot->frames = frames;
    return true;
}

std::optional<std::vector<uint8_t>> Search::run(const Priority& priority, const Priority& floor,
                                                uint32_t frames_limit, uint64_t more_states_after_first) {
    const SolveOptions& options = run_.options();
    open_ = BucketQueue();
    open_.push(static_cast<uint32_t>(priority(nodes_[0].state, 0)),
               {0, static_cast<uint16_t>(std::min(floor(nodes_[0].state, 0), int{UINT16_MAX}))});
    std::optional<uint32_t> goal;
    uint64_t stop_at = max_states_;
    uint64_t expanded = 0;
    std::array<uint64_t, 16> hashes{};
    while (!open_.empty() && nodes_.size() < stop_at) {
        BucketQueue::Entry e = open_.pop();
        const Node here = nodes_[e.node];
        // Tested on leaving the queue, since the limit may have dropped after the push. At a limit
        // of 400, a node already at 400 frames has no frame left for a child.
        if (here.frames + 1u > frames_limit || e.floor >= frames_limit + 1u) {
            if (!goal) cut_ = true;
            continue;
        }
        if ((++expanded & 1023) == 0) {
            if (bytes() + seen_.growth_bytes() > options.max_memory) {
                stopped_ = Limit::memory;
                break;
            }
            if (run_.out_of_time()) {
                stopped_ = Limit::time;
                break;
            }
            run_.report(nodes_.size(), bytes());
            frames_limit = run_.within(frames_limit);
        }
        children_.expand(here.state, grids_, held_, exact_, options.follow_fall);
        auto list = children_.list();
        // The table's slots of every child fetched at once, then looked at.
        for (std::size_t i = 0; i < list.size(); ++i) {
            hashes[i] = key_hash(list[i].state);
            seen_.prefetch(hashes[i]);
        }
        uint16_t frames = static_cast<uint16_t>(here.frames + 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Children::Child& c = list[i];
            if (c.end == 1) {
                if (!here.state.fallen && options.require_fall) continue;
                // A frame that ends the game leaves c.state as the parent's state; of this node
                // only the parent, frames and keys matter.
                nodes_.push_back({c.state, e.node, frames, c.keys});
                goal = static_cast<uint32_t>(nodes_.size() - 1);
                frames_limit = frames - 1u;  // from now on only a shorter way is of use
                stop_at = std::min<uint64_t>(max_states_, nodes_.size() + more_states_after_first);
                run_.best_frames = frames;
                break;
            }
            int low = floor(c.state, frames);
            if (static_cast<uint32_t>(low) > frames_limit) {
                if (!goal) cut_ = true;
                continue;
            }
            uint32_t n = static_cast<uint32_t>(nodes_.size());
            if (!fresh(c.state, hashes[i], frames, n)) continue;
            nodes_.push_back({c.state, e.node, frames, c.keys});
            open_.push(static_cast<uint32_t>(priority(c.state, frames)),
                       {n, static_cast<uint16_t>(std::min(low, int{UINT16_MAX}))});
        }
        peak_ = std::max(peak_, bytes());
    }
    limit_ = frames_limit;
    // Reaching stop_at after a way was found does not count as a bound; a full max_states_ with
    // nodes still open does.
    if (stopped_ == Limit::none && nodes_.size() >= max_states_ && !open_.empty()) {
        stopped_ = nodes_.size() * (sizeof(Node) + sizeof(BucketQueue::Entry)) >= options.max_memory
                       ? Limit::memory
                       : Limit::states;
    }
    if (!goal) return std::nullopt;
    std::vector<uint8_t> keys;
    // The root alone has UINT32_MAX as parent, and its keys are skipped, so the list has one entry
    // for each frame of the way.
    for (uint32_t n = *goal; nodes_[n].parent != UINT32_MAX; n = nodes_[n].parent) {
        keys.push_back(nodes_[n].keys);
    }
    std::reverse(keys.begin(), keys.end());
    return keys;
}

}  // namespace tools::solver
