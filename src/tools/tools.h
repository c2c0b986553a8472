// The level designer's tools: a picture of a level, a checker for the mistakes that make a level
// unplayable, and a solver that proves a level can be finished, by searching the game's own frame
// step over the keys a player can hold.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/pc/screen_image.h"

namespace tools {

// --- render ---
struct RenderOptions {
    bool editor = false;  // editor style: every cell painted, editor colours, no player
    int scale = 1;
    const std::array<bool, ROWS * COLS>* marked = nullptr;  // cells to mark on the picture
    const std::array<uint8_t, ROWS * COLS>* grid = nullptr;  // these blocks, without the player
};
// Draws the level as the game (or the editor) shows it; nullopt when the file cannot be read.
std::optional<platform::Image> draw_level(const std::string& level, const RenderOptions& options);
#if VOLTRIM_HAVE_PNG
// ... and writes it as a PNG; false on failure.
bool render_level(const std::string& level, const std::string& png, const RenderOptions& options);
#endif

// --- check ---
struct Finding {
    int row = -1, col = -1;  // -1 when the finding is about the whole file
    std::string text;
    bool fatal = false;       // the level cannot be finished at all
    bool needs_fall = false;  // it can be finished only in the fall-through level
};
// The level's blocks that matter to a player, as loaded, before any of them is taken.
struct LevelCounts {
    int starts = 0, exits = 0, keys = 0, doors = 0;  // doors: closed and open, every letter
};
struct CheckResult {
    std::vector<Finding> findings;
    LevelCounts counts;
};
// Reads a level as the game does and lists what is wrong with it; nullopt when it cannot be read.
std::optional<CheckResult> check_level(const std::string& level);
std::string format_finding(const Finding& f);  // "unplayable: " first for a fatal one
std::string describe_finding(const Finding& f);  // where and what, without that
// The line for a level without findings: "clean: 1 start, 1 exit, 2 keys, 3 doors".
std::string format_clean(const LevelCounts& counts);

// A level named as the game's prompts take it: NAME stands for NAME.lvx when only that exists.
std::string level_file(const std::string& name);

// --- solve ---
// The keys held in one game frame.
enum : uint8_t { KEY_LEFT = 1, KEY_RIGHT = 2, KEY_UP = 4, KEY_DOWN = 8 };

struct Progress {
    uint64_t states = 0;        // frames stepped so far
    double seconds = 0;
    uint32_t best_frames = 0;   // frames of the shortest way found so far (0: none yet)
    uint64_t bytes = 0;         // memory the search holds
    uint64_t max_bytes = 0;     // ... and the most it may hold
};

struct SolveOptions {
    uint32_t max_frames = 3000;
    uint64_t max_memory = 240u << 20;  // bytes the search may hold; it stops there
    uint64_t max_states = 0;           // distinct states to search at most (0: as memory allows)
    double max_seconds = 0;            // seconds to search at most (0: no bound)
    uint64_t polish_states = 150000;   // after the first way, states to look for a shorter one
    // Follow a fall out of the bottom into the fall-through level (leveld.lvd), as the game does.
    bool follow_fall = true;
    // Start as the game does after a fall: at the top edge, falling at 2 pixels a frame, with
    // this horizontal position (the fall-through level itself, reached from another level).
    std::optional<float> enter_falling_at;
    // Count only an exit reached after a fall into the fall-through level.
    bool require_fall = false;
    // Drop only exact duplicates, try every key combination and bound the frames still needed
    // from below: the way found is the shortest within max_frames, if the search ends within
    // its bounds.
    bool exhaustive = false;
    // Searches side by side, each in a process of its own (0: one a core); 1 gives the same
    // answer run after run.
    int jobs = 0;
    // Called a few times a second while searching (nullptr: not at all).
    std::function<void(const Progress&)> progress;
};

enum class Outcome {
    found,      // keys hold the way
    no_way,     // proven: no way to the exit exists (reason says why)
    not_found,  // none found within the limits (reason says which)
    refused,    // the level cannot be played (reason)
    unreadable,
};

struct Solution {
    Outcome outcome = Outcome::unreadable;
    std::vector<uint8_t> keys;  // keys held in frames 1, 2, ... ; the last frame reaches the exit
    std::vector<uint8_t> flags_after;  // the key flags as each frame left them (the game clears some)
    bool shortest = false;      // no shorter way exists within max_frames
    std::string reason;         // why there is no way, or why a way is not proven the shortest
    uint64_t states = 0;        // distinct states searched (0: answered without a search)
    uint64_t peak_bytes = 0;    // the most memory the search held
    double seconds = 0;
    // For not_found: what stopped the search ("memory", "states", "time"; empty: the frame limit).
    std::string limit;
};

Solution solve_level(const std::string& level, const SolveOptions& options);

// The answer `voltrim-level solve` prints for a way found, no way or none found: "solved in N
// frames, ...", "no way exists: ...", "none found within the limits: ...", with what was searched.
std::string answer_line(const Solution& solution);

// The finding that makes the level one the solver refuses, if any; nullptr when it can be played
// as `options` play it (a level finished only in the fall-through level needs its falls).
const Finding* refusal(const CheckResult& checked, const SolveOptions& options);

// Sets up the game's globals as a game of this level starts them (or as a fall into it does);
// false when the file cannot be read.
bool start_level(const std::string& level, const SolveOptions& options);

// Plays the keys from the level's start as the game reads them from a script: true when the last
// frame, and no frame before it, reaches an exit that counts, and no arrow is held in a frame
// where the game reads none; `flags` gets the key flags each frame left.
bool way_plays(const std::string& level, const SolveOptions& options, const std::vector<uint8_t>& keys,
               std::vector<uint8_t>& flags);

// The options of `voltrim-level solve` after FILE: the solve's options, and the files to write.
struct SolveCommand {
    SolveOptions options;
    std::string out;      // --out: the way as a headless script
    bool run = false;     // --run: written as a run, with its levels in it
    std::string explain;  // --explain: a picture of the cells in reach
    int scale = 1;        // --scale: of that picture
};
// The command line's options; on failure, the word it could not use (its index in args).
struct SolveArgs {
    std::optional<SolveCommand> command;
    std::size_t bad = 0;
};
SolveArgs parse_solve_args(const std::vector<std::string>& args);

// --- reach ---
using ReachGrid = std::array<uint8_t, ROWS * COLS>;

// The cells the player's middle can be in at the end of a frame, at best (never fewer than the
// game gives), and what can be touched from them.
struct ReachMap {
    std::array<bool, ROWS * COLS> cells{};
    std::array<bool, COLS> fall_columns{};  // columns at which the player can fall out
    bool exit = false;                      // an exit can be touched
    bool falls_out = false;
    bool everywhere = false;  // a teleporter can be touched: falls too fast to be caught count
    bool charged = false;     // fire's charge may be carried on
};
// The cell (row * COLS + col) of the player's middle pixel at x, y, kept within the grid.
int middle_cell(float x, float y);

// The level as the game starts it, and the fall-through level when a fall leads there.
struct LevelReach {
    ReachGrid grid{}, below_grid{};
    ReachMap here;
    std::optional<ReachMap> below;  // the fall-through level, when the player can fall into it
    std::vector<int> entries;       // its cells (row * COLS + col) where falls come in
    bool exit = false;              // an exit that counts can be touched
    std::string reason;             // why not, when not
    // The first frame keeps the jump charge a game before this one may have left (the searches
    // start without one).
    bool start_charged = false;
};
// nullopt when the file cannot be read.
std::optional<LevelReach> reach_level(const std::string& level, const SolveOptions& options);
// A picture of where the player can get: the level, or the fall-through level when the answer
// is about that one, with the cells its middle can reach tinted; nullopt when it cannot be drawn.
std::optional<platform::Image> explain_picture(const std::string& level, const SolveOptions& options, int scale);
#if VOLTRIM_HAVE_PNG
// ... written as a PNG; false when it cannot be drawn or written.
bool explain_level(const std::string& level, const std::string& png, const SolveOptions& options, int scale);
#endif

// How the written script reaches the level from the main menu.
struct ScriptRoute {
    std::string password;   // non-empty: "Start game with another password"
    std::string external;   // non-empty: "Load external level" with this name (without .lvx)
    std::string next_password;  // what the menu should show afterwards (for the closing dump)
    std::string file;       // the level's name as the game opens it: level3.lvd, castle.lvx
};
// A headless script that starts the program, opens the level and plays `keys` to the exit, then
// dumps the state (solved.json) and, back in the menu, the screen (menu.txt).
std::string solution_script(const Solution& solution, const ScriptRoute& route);
// The same as a run that carries the level file `level` under the route's name, and when the way
// may fall (`fall_through`) the fall-through level leveld.lvd the search used, so that the way
// plays by itself in any folder; nullopt when one of them cannot be read.
std::optional<std::string> solution_run(const Solution& solution, const ScriptRoute& route,
                                        const std::string& level, bool fall_through);

// The route to a level file: by password for level1.lvd ... level9.lvd, through "Load external
// level" for NAME.lvx with a plain name of at most 8 characters; nullopt otherwise.
std::optional<ScriptRoute> route_for(const std::string& level);

}  // namespace tools
