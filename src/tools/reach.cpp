// Where a player can get, at best: a map of the cells that can hold the middle of the player,
// worked out from what one frame of the game can do, so that it never leaves out a cell the game
// reaches. A cell counts when the player's middle pixel (x + 5, y + 5) can lie in it at the end
// of a frame. Where a rule of the game cannot be bounded tightly the map counts more cells, never
// fewer: a level is then "not found within the limits" rather than falsely "impossible".
//
// The map walks the middle from cell to cell. Each walked state is a cell, the rows it may still
// rise (`rise`), and how the top of the player may lie against the row above its middle
// (`top`). What the game does, and the rule of the walk that covers it (the names are those
// of physics.cpp; the block classes are the game's own, from level.h):
//
// - One frame moves the middle by less than a cell each way, so the walk steps to the eight
//   cells around it. Sideways: move() adds dx, which left() and right() keep within 2.1, or
//   pushes a wall hit back by 1 with dx = 0 (a slope's push then adds 0.1); the screen limits
//   undo at most the last frame's dx. Upward: dy is at most 4.1 (up() sets js + 2, and js stays
//   under 2.1: fire adds 0.1 only below 2.0, down() 0.0625 only below 0.5), and check_onair's
//   snap lifts the player to 10 * trunc((y + 1) / 10), which puts the middle in the row of
//   y + 1: up at most one row in all. Downward: a fall speeds up by 0.2 a frame from the top
//   edge (or from 2, entering the fall-through level), so it stays under 9 pixels while y is
//   within the screen; the head bump adds 2 to 3 pixels with dy = 0. Teleporters move the
//   player anywhere, and a fall from one is not bounded: once one can be touched, every cell
//   counts.
// - Sideways into a cell that is not a side wall: always. Into a side wall (issidewall): only
//   from a cell that may itself be a side wall (one the player got into by a snap, by entering
//   the fall-through level at the top edge, or an open door its switch shut around it). A
//   player whose middle is outside the wall has its head pixels pushed back by move()'s wall
//   test whenever its head row is the wall's row; with the head a row higher, the feet probes
//   of check_onair read the wall as ground and the snap lifts the player on top of it (that is
//   the snap rule below). Sinking into the wall instead
//   (y within a pixel of the row, snapped down) needs the feet to have passed over the wall's
//   column the frame before without landing, which a fall under 9 pixels a frame does not allow.
//   Inside a side wall's row the push test looks at one side only (the head-left pixel while
//   dx < 0, which moves the player right, and the other way round), so a player in the row is
//   carried through any number of side walls: the walk lets it go on sideways through them.
// - Down into a cell that is not ground (isground): always, with no rise left (dy <= 0 once the
//   middle went down) and `top` fell. Into ground: never, as with the sinking above.
// - Up by dy into a cell that is not a ceiling (isceiling), while rise is left: the head bump of
//   move() reads y - 1 at both head columns, between which the middle ends the frame, so a rise
//   into a ceiling stops there. A slope sets dy after the head bump, so next to a slope the
//   rise goes into any cell.
// - The snap (check_onair): a player whose top is more than a pixel into the row above its
//   middle (y within [10r - 5, 10r - 1) with the middle in row r), and whose feet probes read
//   ground in the middle's own row (a crawl block or wall beside it, or a ledge met while
//   falling), is lifted into the row above (snaps_up): into a cell a fall may pass or a crawl
//   block whatever the way there; into a side wall straight above only after a rise (the
//   head bump lets a head that starts a pixel or more below the row poke 3.1 pixels into it);
//   into a side wall beside only when the head row at the frame's start was open in that
//   column (the middle's own row while rising, two rows up while falling), as move()'s wall
//   test pushes it back otherwise. The player then stands. `top` says how the player's top
//   may lie: `rose` after a rise or wherever rise is left, `fell` after the middle went down a
//   row, `level` at the start (y = 10r - 1), at the entry at the top edge (y = 0) and after a
//   snap; walking sideways keeps it.
// - Rising starts only where the player stands (up(), also called by fire): feet on ground,
//   no ceiling over either head column (takes_off). A jump lifts the middle 16.9 pixels at
//   most (2 rows from y = 10r); one with fire's charge (js < 2.1, kept anywhere while the down
//   arrow is held once fire can be touched, or from the start where the first frame keeps the
//   charge a game before left) or thrown by fire, 44.1 (4 rows, 5 from the start
//   marker's y = 10r - 1, where the player stands for the first frame without ground). A slope
//   sets dy to at most 2.1 in every frame its probe row (y + 7) reads it, and the rise goes on
//   by 11.6 pixels after it: 2 rows from any cell next to a slope.
// - Doors: a cell may hold the door as loaded, no door once its key can be taken, and a closed
//   door once its switch can be taken (and then no door again once the key can be taken as
//   well). A rule that stops the player asks whether the cell must stop it in every one of
//   these; a rule that lets it do something asks whether any of them may. Keys, switches, fire,
//   exits and teleporters act through probes at most a column and a row from the middle's cell.
// - A fall out of the bottom goes on in the fall-through level where the game's own
//   fallthrough() puts the player for that column; every fall out of the fall-through level
//   comes back in the same way, until no new column is reached.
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

constexpr int jump_rows = 2;    // rows a jump lifts the middle from standing
constexpr int thrown_rows = 5;  // ... a throw by fire, or a jump with the charge fire gave
constexpr int slope_rows = 2;   // ... a slope's push, from a cell next to the slope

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

    // The types cell (r, c) may hold while the level is played; outside the grid, empty.
    struct Kinds {
        uint8_t t[3];
        int n;
    };
    Kinds kinds(int r, int c) const {
        uint8_t t = (r < 0 || r >= ROWS || c < 0 || c >= COLS) ? uint8_t{EMPTY} : g_[r * COLS + c];
        Kinds k{{t}, 1};
        int l = letter_of_door(t);
        if (l < 0) return k;
        bool key = (k_.keys | open_) >> l & 1, shut = k_.switches >> l & 1;
        uint8_t closed = static_cast<uint8_t>(DOORA + 2 * l);
        if (t != closed && shut) k.t[k.n++] = closed;
        if (key && (t == closed || shut)) k.t[k.n++] = EMPTY;
        return k;
    }
    template <typename Pred>
    bool may(int r, int c, Pred is) const {
        Kinds k = kinds(r, c);
        return std::any_of(k.t, k.t + k.n, is);
    }
    template <typename Pred>
    bool must(int r, int c, Pred is) const {
        Kinds k = kinds(r, c);
        return std::all_of(k.t, k.t + k.n, is);
    }
    // A block of a class among the cells the probes of a player with its middle in (r, c) read.
    template <typename Pred>
    bool near(int r, int c, Pred is) const {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (may(r + dr, c + dc, is)) return true;
        return false;
    }

    // Whether the player can take off standing with its middle in (r, c): its feet probes on
    // ground and its head probes under no ceiling, for a box over columns c - 1 and c, c alone,
    // or c and c + 1. In row 0 the player stands at the top edge, where up() refuses.
    bool takes_off(int r, int c) const {
        if (r == 0) return false;
        const int boxes[3][2] = {{c - 1, c}, {c, c}, {c, c + 1}};
        for (const auto& box : boxes) {
            bool feet = may(r + 1, box[0], isground) || may(r + 1, box[1], isground);
            if (feet && !must(r - 1, box[0], isceiling) && !must(r - 1, box[1], isceiling)) return true;
        }
        return false;
    }

    // Rows the middle may rise from (r, c); `standing`: the player stands there without ground,
    // as at the start marker in the first frame, where fire can still throw it.
    int lift(int r, int c, bool standing) const {
        int best = 0;
        bool fire = near(r, c, [](uint8_t t) { return t == FIRE; });
        if (takes_off(r, c)) best = fire || k_.charged ? thrown_rows : jump_rows;
        if (standing && fire && r > 0) best = thrown_rows;
        if (near(r, c, isslope)) best = std::max(best, slope_rows);
        return best;
    }

    // How high the top of the player may be: no more than a pixel into the row above its middle,
    // more after a fall into the row, or more after a rise (which may have poked the head into
    // a ceiling).
    enum Top : int8_t { level = 0, fell = 1, rose = 2 };

    // Whether check_onair's snap can lift the middle from (r, c) into (r - 1, cc): the feet
    // probes read ground in row r, and the head was in a place that may hold it.
    bool snaps_up(int r, int c, int cc, Top top) const {
        if (top == level || r == 0) return false;
        if (!may(r, cc - 1, isground) && !may(r, cc, isground) && !may(r, cc + 1, isground)) return false;
        // A cell a fall lands on, or a crawl block, which the head also enters sideways.
        if (!must(r - 1, cc, isground) || !must(r - 1, cc, issidewall)) return true;
        // A side wall straight above: only a head that rose into it from below.
        if (cc == c) return top == rose;
        // A side wall beside: its column at the head row of the frame's start was open, the
        // middle's row while rising or two rows up while falling fast (above the top edge the
        // head probes read row 0, the wall's own row).
        return (top == rose && !must(r, cc, issidewall)) || (r >= 2 && !must(r - 2, cc, issidewall));
    }

    // Spreads from the start cells; fills `out` and tells what could be touched on the way.
    void walk(const std::vector<int>& starts, bool standing, ReachMap& out, Knowledge& learned) const {
        // The most rise left seen in each cell, for each way the top of the player may lie.
        std::array<int8_t, 3 * ROWS * COLS> best;
        best.fill(-1);
        struct Step {
            int cell, rise;
            Top top;
        };
        std::deque<Step> todo;
        auto visit = [&](int r, int c, int rise, Top top, bool stands = false) {
            int cell = r * COLS + c;
            rise = std::max(rise, lift(r, c, stands));
            if (rise > 0) top = rose;
            for (int t = top; t <= rose; ++t)
                if (rise <= best[3 * cell + t]) return;
            best[3 * cell + top] = static_cast<int8_t>(rise);
            todo.push_back({cell, rise, top});
        };
        for (int s : starts) visit(s / COLS, s % COLS, 0, level, standing);
        while (!todo.empty()) {
            Step step = todo.front();
            todo.pop_front();
            if (step.rise < best[3 * step.cell + step.top]) continue;
            int r = step.cell / COLS, c = step.cell % COLS;
            out.cells[step.cell] = true;
            if (near(r, c, [](uint8_t t) { return t == EXIT; })) out.exit = true;
            if (near(r, c, [](uint8_t t) { return t == TELEPORT; })) learned.teleports = true;
            if (near(r, c, [](uint8_t t) { return t == FIRE; })) learned.charged = true;
            for (int l = 0; l < 3; ++l) {
                if (near(r, c, [&](uint8_t t) { return t == KEYA + 2 * l; })) learned.keys |= 1u << l;
                if (near(r, c, [&](uint8_t t) { return t == SWITCHA + 2 * l; })) learned.switches |= 1u << l;
            }
            bool in_wall = may(r, c, issidewall);
            bool by_slope = near(r, c, isslope);
            for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, COLS - 1); ++cc) {
                if (cc != c && (in_wall || !must(r, cc, issidewall))) visit(r, cc, step.rise, step.top);
                if (r + 1 == ROWS) {
                    out.falls_out = true;
                    out.fall_columns[cc] = true;
                } else if (!must(r + 1, cc, isground)) {
                    visit(r + 1, cc, 0, fell);
                }
                if (r == 0) continue;
                if (step.rise > 0 && (by_slope || !must(r - 1, cc, isceiling))) visit(r - 1, cc, step.rise - 1, rose);
                if (snaps_up(r, c, cc, step.top)) visit(r - 1, cc, 0, level);
            }
        }
    }

private:
    const ReachGrid& g_;
    const Knowledge& k_;
    unsigned open_;
};

// From the cells `starts` (row * COLS + col) of the grid; `charged`: the player may carry a
// charge like fire's already; `standing`: it stands at the start without ground under it (the
// level's first frame); `forced_open`: letters (bit 0 A ...) whose closed doors count as gone.
ReachMap reach_grid(const ReachGrid& grid, const std::vector<int>& starts, bool charged, bool standing,
                    unsigned forced_open = 0) {
    Knowledge known;
    known.charged = charged;
    for (;;) {
        ReachMap map;
        Knowledge learned = known;
        Walker(grid, known, forced_open).walk(starts, standing, map, learned);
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

const char* const letters[] = {"A", "B", "C"};

ReachGrid grid_now() {
    ReachGrid g;
    std::memcpy(g.data(), &block[0][0], g.size());
    return g;
}

// Why the exit of `grid` cannot be touched from `starts`: a door whose key is out of reach, or
// nothing but its height or its walls.
std::string why_not(const ReachGrid& grid, const std::vector<int>& starts, bool charged, bool standing,
                    const char* where) {
    for (unsigned l = 0; l < 3; ++l) {
        bool door = std::find(grid.begin(), grid.end(), DOORA + 2 * l) != grid.end();
        if (door && reach_grid(grid, starts, charged, standing, 1u << l).exit)
            return std::string("the exit ") + where + " lies behind door " + letters[l] + ", and key " +
                   letters[l] + " is out of reach";
    }
    return std::string("no place the player can get to ") + where +
           " touches an exit: it is too high or walled in";
}

// The cell where the game's fallthrough() puts a player that falls out of the bottom with its
// middle in column `col`, and the fall-through level's grid it loads.
int entry_cell(int col, ReachGrid& grid) {
    sb.x = static_cast<float>(10 * col);
    fallthrough();
    grid = grid_now();
    return middle_cell(sb.x, sb.y);
}

}  // namespace

int middle_cell(float x, float y) {
    int r = std::clamp(static_cast<int>((y + 5) / 10), 0, ROWS - 1);
    int c = std::clamp(static_cast<int>((x + 5) / 10), 0, COLS - 1);
    return r * COLS + c;
}

std::optional<LevelReach> reach_level(const std::string& level, const SolveOptions& options) {
    if (!start_level(level, options)) return std::nullopt;
    LevelReach out;
    out.grid = grid_now();
    std::vector<int> starts{middle_cell(sb.x, sb.y)};
    // sbdr::reset leaves js as the game before left it (a fall keeps it too), and the first
    // frame's crouch step keeps it where the player's head is in a crawl block: held down from
    // then on, it lifts any jump as fire's charge does.
    sb.js = 1.0f;
    physics_frame();
    out.start_charged = sb.js != 0;
    // The first frame of a level stands the player at its marker (onair 0 from the reset); a
    // fall into a level enters it in the air.
    const bool standing = !options.enter_falling_at;
    out.here = reach_grid(out.grid, starts, out.start_charged, standing);
    bool exit_here = out.here.exit && !options.require_fall;
    if (out.here.falls_out && options.follow_fall) {
        // Into the fall-through level at every column a fall leaves from, the first level's or
        // its own, until its falls bring no new column.
        std::array<int, COLS> entry;
        for (int c = 0; c < COLS; ++c) entry[c] = entry_cell(c, out.below_grid);
        std::array<bool, COLS> fell = out.here.fall_columns;
        bool charged = out.here.charged;
        for (;;) {
            out.entries.clear();
            for (int c = 0; c < COLS; ++c)
                if (fell[c] && std::find(out.entries.begin(), out.entries.end(), entry[c]) == out.entries.end())
                    out.entries.push_back(entry[c]);
            out.below = reach_grid(out.below_grid, out.entries, charged, false);
            bool more = out.below->charged && !charged;
            for (int c = 0; c < COLS; ++c) {
                more |= out.below->fall_columns[c] && !fell[c];
                fell[c] |= out.below->fall_columns[c];
            }
            charged |= out.below->charged;
            if (!more) break;
        }
        out.exit = exit_here || out.below->exit;
        if (!out.exit)
            out.reason = why_not(out.below_grid, out.entries, charged, false, "in the fall-through level");
    } else {
        out.exit = exit_here;
    }
    if (!out.exit && out.reason.empty()) {
        const bool own_exit = std::find(out.grid.begin(), out.grid.end(), EXIT) != out.grid.end();
        out.reason = options.require_fall ? "the player cannot fall into the fall-through level"
                     : !own_exit ? "the level has no exit, and the player cannot fall out of it into the fall-through level"
                                 : why_not(out.grid, starts, out.start_charged, standing, "in the level");
    }
    return out;
}

}  // namespace tools
