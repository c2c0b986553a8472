/*
 * Drives the game's own frame code, which works on globals, as if it were a function from one
 * State to the next. Children::expand copies a state for each key combination worth trying and
 * calls advance, which loads it into the globals, steps one frame and saves the result. Since the
 * globals are shared, those three must run in that order with no other use of the game between
 * them. The grid travels as an id into a GridStore, and held tells load when the cells already
 * match.
 */
#include "tools/solve_state.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "input/keyboard.h"
#include "level/grid_cell.h"
#include "player/sbdr.h"

namespace tools::solver {

// The length goes into the seed, because a short last word is filled up with zeros, as happens to
// the last 4 bytes of a 28-byte State.
uint64_t hash_bytes(const void* p, std::size_t n) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    const auto* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, b + i, std::min<std::size_t>(8, n - i));
        h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    }
    return h ^ (h >> 29);
}

namespace {
int8_t tenths(float v) { return static_cast<int8_t>(std::clamp(std::lround(v * 10.0), -120l, 120l)); }
// Rounds down rather than towards zero, so -0.5 and 0.5 fall in different pixels, -1 and 0.
int16_t pixel(float v) { return static_cast<int16_t>(std::clamp(std::floor(v), -1000.0f, 1000.0f)); }
}  // namespace

Footing footing(const State& s) {
    Footing f;
    std::memset(&f, 0, sizeof f);  // the padding byte too: footings are told apart by their bytes
    f.x = pixel(s.x);
    f.y = pixel(s.y);
    f.dx = tenths(s.dx);
    f.dy = tenths(s.dy);
    // The clamp keeps the product within 0 to 200, so it fits the byte; a js of 3.3 becomes 66.
    f.js = static_cast<uint8_t>(std::lround(std::clamp(s.js, 0.0f, 10.0f) * 20.0));
    f.onair = s.onair;
    f.burncount = s.burncount;
    f.idle = s.idle;
    f.fallen = s.fallen;
    f.grid = s.grid;
    return f;
}

uint32_t GridStore::intern(const uint8_t* cells) {
    Grid g;
    std::memcpy(g.data(), cells, g.size());
    auto& ids = index_[hash_bytes(g.data(), g.size())];
    // Grids with equal hashes are compared cell by cell, so two that collide still get ids of
    // their own.
    for (uint32_t id : ids) {
        if (grids_[id] == g) return id;
    }
    grids_.push_back(g);
    ids.push_back(static_cast<uint32_t>(grids_.size() - 1));
    return ids.back();
}

void load(const State& s, const GridStore& grids, uint32_t held) {
    if (held != s.grid) std::memcpy(block, grids.at(s.grid).data(), ROWS * COLS);
    sb.x = s.x;
    sb.y = s.y;
    sb.dx = s.dx;
    sb.dy = s.dy;
    sb.js = s.js;
    sb.onair = s.onair;
    burncount = s.burncount;
    lastmove = 0;
    // step reads ext after the frame, so a code left by an earlier one must not remain.
    ext = 0;
    esc = 0;
}

State save(GridStore& grids, uint32_t before, uint8_t idle, uint8_t fallen) {
    State s{};
    s.x = sb.x;
    s.y = sb.y;
    s.dx = sb.dx;
    s.dy = sb.dy;
    s.js = sb.js;
    s.onair = sb.onair;
    s.burncount = burncount;
    s.idle = idle;
    s.fallen = fallen;
    // Comparing with the grid from before the frame spares the hash and the lookup when no cell
    // changed.
    bool same = std::memcmp(block, grids.at(before).data(), ROWS * COLS) == 0;
    s.grid = same ? before : grids.intern(&block[0][0]);
    return s;
}

namespace {
void hold(uint8_t keys) {
    ::left = (keys & KEY_LEFT) ? 1 : 0;
    ::right = (keys & KEY_RIGHT) ? 1 : 0;
    ::up = (keys & KEY_UP) ? 1 : 0;
    ::down = (keys & KEY_DOWN) ? 1 : 0;
}
}  // namespace

uint8_t flags_now() {
    return static_cast<uint8_t>((::left ? KEY_LEFT : 0) | (::right ? KEY_RIGHT : 0) |
                                (::up ? KEY_UP : 0) | (::down ? KEY_DOWN : 0));
}

uint8_t step(uint8_t keys, bool follow_fall, bool& fell) {
    hold(keys);
    physics_frame();
    fell = false;
    if (ext == 2 && follow_fall) {
        fallthrough();
        fell = true;
        return 0;
    }
    return ext;
}

bool advance(State& s, GridStore& grids, uint32_t& held, uint8_t keys, bool follow_fall, uint8_t& end) {
    load(s, grids, held);
    // Unknown until the save: a frame that ends the game may have changed cells, and the next load
    // must then copy the whole grid.
    held = UINT32_MAX;
    bool fell = false;
    end = step(keys, follow_fall, fell);
    if (end != 0) return false;
    s = save(grids, s.grid, fell ? 1 : 0, s.fallen | fell);
    held = s.grid;
    return true;
}

std::span<const uint8_t> key_choices(bool every) {
    static constexpr uint8_t all[] = {
        0, KEY_UP, KEY_LEFT, KEY_LEFT | KEY_UP, KEY_RIGHT, KEY_RIGHT | KEY_UP,
        KEY_DOWN, KEY_DOWN | KEY_UP, KEY_LEFT | KEY_DOWN, KEY_LEFT | KEY_DOWN | KEY_UP,
        KEY_RIGHT | KEY_DOWN, KEY_RIGHT | KEY_DOWN | KEY_UP,
        // Both sideways arrows: the last, so that the search can leave them out.
        KEY_LEFT | KEY_RIGHT, KEY_LEFT | KEY_RIGHT | KEY_UP,
        KEY_LEFT | KEY_RIGHT | KEY_DOWN, KEY_LEFT | KEY_RIGHT | KEY_DOWN | KEY_UP,
    };
    return {all, every ? std::size(all) : std::size(all) - 4};
}

bool down_is_read(const State& s, const GridStore& grids) {
    const Grid& g = grids.at(s.grid);
    auto at = [&](double a, double b) -> uint8_t {
        int r = 0, c = 0;
        if (!grid_cell(static_cast<double>(s.y) + a, ROWS, r) || !grid_cell(static_cast<double>(s.x) + b, COLS, c))
            return EMPTY;
        return g[r * COLS + c];
    };
    for (int b : {2, 7}) {
        if (at(1, b) == TELEPORT || at(7, b) == FIRE) return true;
    }
    // The crawl-block stop looks later in the frame, after the screen edge, a wall or a ceiling
    // may have moved the player: up to 2.1 pixels left, 1 right, 2 down.
    for (double a : {0.0, 2.0})
        for (double b : {-0.1, 3.0, 4.9, 8.0})
            if (at(a, b) == CRAWL) return true;
    return false;
}

void Children::expand(const State& s, GridStore& grids, uint32_t& held, bool every, bool follow_fall) {
    count_ = 0;
    bool airborne = false;     // the frame without the up arrow ended in the air
    bool down_idle[4] = {};    // ... and the down arrow cannot change it (by sideways arrows)
    bool down_unread = s.js == 0 && !down_is_read(s, grids);
    for (uint8_t keys : key_choices(every)) {
        if (s.idle && keys != 0) continue;
        // airborne comes from the frame last stepped, so this relies on key_choices putting each
        // combination right before the same one with the up arrow.
        if ((keys & KEY_UP) && airborne) continue;
        int side = keys & (KEY_LEFT | KEY_RIGHT);
        if ((keys & KEY_DOWN) && down_idle[side]) continue;
        Child& c = children_[count_];
        c.state = s;
        c.keys = keys;
        bool playing = advance(c.state, grids, held, keys, follow_fall, c.end);
        airborne = sb.onair != 0;
        // When KEY_LEFT alone ends in the air and nothing reads the down arrow, both choices with
        // KEY_LEFT | KEY_DOWN and no right arrow are skipped.
        if (!(keys & (KEY_DOWN | KEY_UP))) down_idle[side] = down_unread && airborne;
        // Otherwise the count stays, and the next choice overwrites the slot of the frame that
        // lost the player.
        if (playing || c.end == 1) ++count_;
    }
}

}  // namespace tools::solver
