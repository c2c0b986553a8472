// The solver's view of the game: the state a frame starts from, the grids it meets, one frame of
// the game's own physics from a state, and the key combinations a frame can be played with.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

#include "level/level.h"
#include "tools/tools.h"

namespace tools::solver {

using Grid = std::array<uint8_t, ROWS * COLS>;

// The one hash of the solver: of a state, a footing, a grid.
uint64_t hash_bytes(const void* p, std::size_t n);

// Everything a frame's physics reads that it does not set itself first. The pose height `h` and
// the facing `lastmove` only steer the drawing, so they are left out.
struct State {
    float x, y, dx, dy, js;
    uint8_t onair, burncount;
    uint8_t idle;    // the level was just (re)started: no key can be held in the coming frame
    uint8_t fallen;  // the player has fallen into the fall-through level on the way here
    uint32_t grid;
    bool operator==(const State& o) const { return std::memcmp(this, &o, sizeof(State)) == 0; }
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
Footing footing(const State& s);

// Grids change rarely (keys, switches, traps), so each distinct grid is stored once.
class GridStore {
public:
    uint32_t intern(const uint8_t* cells);
    const Grid& at(uint32_t id) const { return grids_[id]; }
    std::size_t size() const { return grids_.size(); }
    uint64_t bytes() const { return grids_.size() * (sizeof(Grid) + 24); }

private:
    std::deque<Grid> grids_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> index_;
};

// Puts a state into the game's globals; `held`: the grid the game's cells hold already, if any (a
// frame that changed none leaves them so), UINT32_MAX when not known.
void load(const State& s, const GridStore& grids, uint32_t held);
// The state the frame left; `before` is the grid the frame started from.
State save(GridStore& grids, uint32_t before, uint8_t idle, uint8_t fallen);

// One game frame's physics from the loaded state with `keys` held. Returns the game-end code;
// a fall out of the bottom continues in the fall-through level when asked to, as the game does.
uint8_t step(uint8_t keys, bool follow_fall, bool& fell);
// The frame from a saved state to the next one; false when it ended the game (`end` says how).
bool advance(State& s, GridStore& grids, uint32_t& held, uint8_t keys, bool follow_fall, uint8_t& end);
// The key flags as the last frame left them (the game clears some).
uint8_t flags_now();

// The key combinations a frame can be played with. Each without the up arrow comes right before
// the same with it: the up arrow acts only at the end of a frame in which the player stands, so
// where the frame without it leaves the player in the air, the frame with it would give the very
// same state and is not stepped. The down arrow likewise changes nothing for a player who ends
// the frame in the air with no charge, unless a teleporter or crawl block reads it at the start
// of the frame or fire charges the jump there; the arrows without it come first.
// `every`: also both sideways arrows at once (the game reads both: ← then →, which from rest
// leaves a speed of a few billionths), for a search that must leave out nothing.
std::span<const uint8_t> key_choices(bool every);

// Whether a frame from this state reads the down arrow before the player's ground is known: in a
// teleporter, against a crawl block, or in fire (which charges the jump the arrow keeps).
bool down_is_read(const State& s, const GridStore& grids);

// The keys to play, state by state: the children of `s` worth stepping, in the order of
// key_choices, each with the keys it was played with. Leaves out the frames that would give the
// same state as one before them (see key_choices).
class Children {
public:
    struct Child {
        State state;
        uint8_t keys;
        uint8_t end;  // the game-end code of the frame: 1 the exit, 0 playing
    };
    // Steps every choice from `s`; frames that kill or lose the player are left out.
    void expand(const State& s, GridStore& grids, uint32_t& held, bool every, bool follow_fall);
    std::span<const Child> list() const { return {children_.data(), count_}; }

private:
    std::array<Child, 16> children_{};
    std::size_t count_ = 0;
};

}  // namespace tools::solver
