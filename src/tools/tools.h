// The level designer's tools: a picture of a level, a checker for the mistakes that make a level
// unplayable, and a solver that proves a level can be finished, by searching the game's own frame
// step over the keys a player can hold.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// --- render ---
struct RenderOptions {
    bool editor = false;  // editor style: every cell painted, editor colours, no player
    int scale = 1;
};
// Draws the level as the game (or the editor) shows it and writes a PNG; false on failure.
bool render_level(const std::string& level, const std::string& png, const RenderOptions& options);

// --- check ---
struct Finding {
    int row = -1, col = -1;  // -1 when the finding is about the whole file
    std::string text;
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
std::string format_finding(const Finding& f);
// The line for a level without findings: "clean: 1 start, 1 exit, 2 keys, 3 doors".
std::string format_clean(const LevelCounts& counts);

// --- solve ---
// The keys held in one game frame.
enum : uint8_t { KEY_LEFT = 1, KEY_RIGHT = 2, KEY_UP = 4, KEY_DOWN = 8 };

struct SolveOptions {
    uint32_t max_frames = 3000;
    uint64_t max_states = 20000000;    // about 2 GB of search
    uint64_t polish_states = 2000000;  // then, to look for a shorter way (0: none)
    // Follow a fall out of the bottom into the fall-through level (leveld.lvd), as the game does.
    bool follow_fall = true;
    // Start as the game does after a fall: at the top edge, falling at 2 pixels a frame, with
    // this horizontal position (the fall-through level itself, reached from another level).
    std::optional<float> enter_falling_at;
    // Count only an exit reached after a fall into the fall-through level.
    bool require_fall = false;
    // Drop only exact duplicates: complete within max_frames, but far slower.
    bool exhaustive = false;
};

struct Solution {
    bool found = false;
    std::vector<uint8_t> keys;  // keys held in frames 1, 2, ... ; the last frame reaches the exit
    std::vector<uint8_t> flags_after;  // the key flags as each frame left them (the game clears some)
    uint64_t states = 0;        // distinct states searched
    bool stopped = false;       // the state limit was reached before the search was done
    double seconds = 0;
};

Solution solve_level(const std::string& level, const SolveOptions& options);

// How the written script reaches the level from the main menu.
struct ScriptRoute {
    std::string password;   // non-empty: "Start game with another password"
    std::string external;   // non-empty: "Load external level" with this name (without .lvx)
    std::string next_password;  // what the menu should show afterwards (for the closing dump)
};
// A headless script that starts the program, opens the level and plays `keys` to the exit, then
// dumps the state (solved.json) and, back in the menu, the screen (menu.txt).
std::string solution_script(const Solution& solution, const ScriptRoute& route);

// The route to a level file: by password for level1.lvd ... level9.lvd, through "Load external
// level" for NAME.lvx with a plain name of at most 8 characters; nullopt otherwise.
std::optional<ScriptRoute> route_for(const std::string& level);

}  // namespace tools
