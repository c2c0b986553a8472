// Where a player can get, at best: a map of the cells that can hold the middle of the player,
// worked out from what one frame of the game can do, so that it never leaves out a cell the game
// reaches. A cell counts when the player's middle pixel (x + 5, y + 5) can lie in it at the end
// of a frame.
//
// What the game allows and the map relies on:
// - Sideways the speed stays under 2.2 pixels a frame; a wall felt at the head row pushes the
//   player back before its middle gets into the wall's cell, and a block that only the lower
//   body meets puts the player on top of it.
// - Rising starts only from standing (a jump: 16.9 pixels with a full charge from crouching,
//   42 with the charge that fire gives and that crouching carries anywhere), from fire, or from a
//   slope (it sets the rise to the sideways speed, 11 pixels more after it); each frame ends up
//   to 4.2 pixels higher, and a ceiling stops the head before the middle passes it.
// - Without teleporters a fall never reaches 9 pixels a frame on a 200-pixel screen, so ground
//   always catches the feet and puts the player on top. A teleporter keeps the speed, and a
//   player who holds the down arrow in one falls faster every frame: once one can be touched,
//   every cell counts.
// - Keys, switches and fire act on the cells next to the middle; so do the exit and teleporters.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

#include "game/game.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "tools/tools.h"

namespace tools {
namespace {

constexpr int jump_rows = 2;    // rows a charged jump lifts the middle from standing
constexpr int thrown_rows = 5;  // ... a throw by fire, or a jump with the charge fire gave
constexpr int slope_rows = 2;   // ... what a slope's push carries on after it

int letter_of_door(uint8_t t) {
    switch (t) {
        case DOORA: case OPENA: return 0;
        case DOORB: case OPENB: return 1;
        case DOORC: case OPENC: return 2;
        default: return -1;
    }
}

struct Knowledge {
    unsigned keys = 0;      // letters whose key can be taken: their closed doors may be gone
    unsigned switches = 0;  // letters whose switch can be taken: their open doors may be shut
    bool charged = false;   // fire can be touched: its charge may be carried anywhere
    bool teleports = false;
    bool operator==(const Knowledge&) const = default;
};

class Walker {
public:
    Walker(const ReachGrid& g, const Knowledge& k, unsigned forced_open) : g_(g), k_(k), open_(forced_open) {}

    uint8_t at(int r, int c) const {
        return (r < 0 || r >= ROWS || c < 0 || c >= COLS) ? uint8_t{EMPTY} : g_[r * COLS + c];
    }
    bool door_shut_for_good(uint8_t t) const {
        int l = letter_of_door(t);
        return (t == DOORA || t == DOORB || t == DOORC) && !((k_.keys | open_) >> l & 1);
    }
    // The middle never ends a frame in these cells: walls and doors that stay shut ...
    bool solid(int r, int c) const { uint8_t t = at(r, c); return t == WALL || door_shut_for_good(t); }
    // ... it cannot come down into ground ...
    bool ground(int r, int c) const { return solid(r, c) || at(r, c) == CRAWL; }
    // ... nor rise into a ceiling.
    bool ceiling(int r, int c) const { return ground(r, c) || at(r, c) == TELEPORT; }
    // Something that may carry the player's feet, now or once a switch has shut its door.
    bool may_stand_on(int r, int c) const {
        uint8_t t = at(r, c);
        if (t == WALL || t == CRAWL || t == DOORA || t == DOORB || t == DOORC) return true;
        int l = letter_of_door(t);
        return l >= 0 && (k_.switches >> l & 1);
    }
    // A block of type t among the cells the probes of a player with its middle in (r, c) read.
    template <typename Pred>
    bool near(int r, int c, Pred is) const {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (is(at(r + dr, c + dc))) return true;
        return false;
    }

    // Whether the player can take off with its middle in (r, c): its feet probes on something
    // to stand on and its head probes under no ceiling, for a box over columns c - 1 and c, c
    // alone, or c and c + 1 (a player pressed into a wall stands on the wall's lower cells, but
    // the wall over its head keeps it from jumping).
    bool takes_off(int r, int c) const {
        if (r == 0) return false;  // standing at the top edge: no take-off
        const int boxes[3][2] = {{c - 1, c}, {c, c}, {c, c + 1}};
        for (const auto& box : boxes) {
            bool feet = may_stand_on(r + 1, box[0]) || may_stand_on(r + 1, box[1]);
            if (feet && !ceiling(r - 1, box[0]) && !ceiling(r - 1, box[1])) return true;
        }
        return false;
    }

    int lift(int r, int c) const {
        int best = 0;
        if (takes_off(r, c)) {
            // Fire throws a standing player up; a jump carries the charge crouching kept.
            bool fire = near(r, c, [](uint8_t t) { return t == FIRE; });
            best = fire || k_.charged ? thrown_rows : jump_rows;
        }
        if (near(r, c, [](uint8_t t) { return t == SLOPEDL || t == SLOPEDR; })) best = std::max(best, slope_rows);
        return best;
    }

    // Spreads from the start cells; fills `out` and tells what could be touched on the way.
    void walk(const std::vector<int>& starts, ReachMap& out, Knowledge& learned) const {
        std::array<int8_t, ROWS * COLS> best;
        best.fill(-1);
        std::deque<std::pair<int, int>> todo;
        auto visit = [&](int r, int c, int b) {
            int i = r * COLS + c;
            b = std::max(b, lift(r, c));
            if (b <= best[i]) return;
            best[i] = static_cast<int8_t>(b);
            todo.emplace_back(i, b);
        };
        for (int s : starts) visit(s / COLS, s % COLS, 0);
        while (!todo.empty()) {
            auto [i, b] = todo.front();
            todo.pop_front();
            if (b < best[i]) continue;
            int r = i / COLS, c = i % COLS;
            out.cells[i] = true;
            if (near(r, c, [](uint8_t t) { return t == EXIT; })) out.exit = true;
            if (near(r, c, [](uint8_t t) { return t == TELEPORT; })) learned.teleports = true;
            if (near(r, c, [](uint8_t t) { return t == FIRE; })) learned.charged = true;
            for (int l = 0; l < 3; ++l) {
                if (near(r, c, [&](uint8_t t) { return t == KEYA + 2 * l; })) learned.keys |= 1u << l;
                if (near(r, c, [&](uint8_t t) { return t == SWITCHA + 2 * l; })) learned.switches |= 1u << l;
            }
            // The middle can end a frame just inside a wall next to it (pushed back out later).
            for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, ROWS - 1); ++rr)
                for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, COLS - 1); ++cc)
                    if (solid(rr, cc)) out.cells[rr * COLS + cc] = true;
            // One frame moves the middle by at most a cell each way: sideways, down, or up
            // while rise is left.
            for (int dc = -1; dc <= 1; ++dc) {
                int cc = c + dc;
                if (cc < 0 || cc >= COLS) continue;
                if (dc != 0 && !solid(r, cc)) visit(r, cc, b);
                if (dc != 0 && solid(r, cc) && r > 0 && !solid(r - 1, cc)) {
                    // With the head a row higher than the middle, the wall in the middle's row
                    // is not felt: the player can pass a wall one cell thick under an open cell,
                    // or drop out of it.
                    int beyond = cc + dc;
                    if (beyond >= 0 && beyond < COLS && !solid(r, beyond)) visit(r, beyond, 0);
                    if (r + 1 < ROWS && !ground(r + 1, cc)) visit(r + 1, cc, 0);
                }
                if (r + 1 == ROWS) {
                    out.falls_out = true;
                    out.fall_columns[cc] = true;
                } else if (!ground(r + 1, cc)) {
                    visit(r + 1, cc, 0);
                }
                if (b > 0 && r > 0 && !ceiling(r - 1, cc)) visit(r - 1, cc, b - 1);
            }
        }
    }

private:
    const ReachGrid& g_;
    const Knowledge& k_;
    unsigned open_;
};

}  // namespace

ReachMap reach_grid(const ReachGrid& grid, const std::vector<int>& starts, bool charged, unsigned forced_open) {
    Knowledge known;
    known.charged = charged;
    for (;;) {
        ReachMap map;
        Knowledge learned = known;
        Walker(grid, known, forced_open).walk(starts, map, learned);
        if (learned.teleports) {
            // A fall can outrun the ground: count every cell.
            map.cells.fill(true);
            map.exit = false;
            for (uint8_t t : grid) map.exit |= t == EXIT;
            map.falls_out = true;
            map.fall_columns.fill(true);
            map.everywhere = true;
            map.charged = true;
            return map;
        }
        if (learned == known) {
            map.charged = known.charged;
            return map;
        }
        known = learned;
    }
}

}  // namespace tools

namespace tools {
namespace {

const char* const letters[] = {"A", "B", "C"};

ReachGrid grid_now() {
    ReachGrid g;
    std::memcpy(g.data(), &block[0][0], g.size());
    return g;
}

int middle_cell(float x, float y) {
    int r = std::clamp(static_cast<int>((y + 5) / 10), 0, ROWS - 1);
    int c = std::clamp(static_cast<int>((x + 5) / 10), 0, COLS - 1);
    return r * COLS + c;
}

// Why the exit of `grid` cannot be touched from `starts`: a door whose key is out of reach, or
// nothing but its height or its walls.
std::string why_not(const ReachGrid& grid, const std::vector<int>& starts, bool charged, const char* where) {
    for (unsigned l = 0; l < 3; ++l) {
        bool door = std::find(grid.begin(), grid.end(), DOORA + 2 * l) != grid.end();
        if (door && reach_grid(grid, starts, charged, 1u << l).exit)
            return std::string("the exit ") + where + " lies behind door " + letters[l] + ", and key " +
                   letters[l] + " is out of reach";
    }
    return std::string("no place the player can get to ") + where +
           " touches an exit: it is too high or walled in";
}

}  // namespace

std::optional<LevelReach> reach_level(const std::string& level, const SolveOptions& options) {
    if (!start_level(level, options)) return std::nullopt;
    LevelReach out;
    out.grid = grid_now();
    std::vector<int> starts{middle_cell(sb.x, sb.y)};
    out.here = reach_grid(out.grid, starts, false);
    bool exit_here = out.here.exit && !options.require_fall;
    if (out.here.falls_out && options.follow_fall) {
        // The fall-through level, entered at the top edge at its start column or where the
        // player fell.
        fallthrough();
        out.below_grid = grid_now();
        std::vector<int> entries;
        bool marker = std::find(out.below_grid.begin(), out.below_grid.end(), START) != out.below_grid.end();
        for (int c = 0; c < COLS; ++c)
            if (out.here.fall_columns[c]) entries.push_back(marker ? middle_cell(sb.x, 0) : c);
        out.below = reach_grid(out.below_grid, entries, out.here.charged);
        out.exit = exit_here || out.below->exit;
        if (!out.exit) out.reason = why_not(out.below_grid, entries, out.here.charged, "in the fall-through level");
    } else {
        out.exit = exit_here;
    }
    if (!out.exit && out.reason.empty()) {
        out.reason = options.require_fall ? "the player cannot fall into the fall-through level"
                                          : why_not(out.grid, starts, false, "in the level");
    }
    return out;
}

}  // namespace tools
