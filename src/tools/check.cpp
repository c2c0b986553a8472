// The level checker: what a level designer would otherwise learn only by playing.
#include <cstring>

#include "game/game.h"
#include "level/level.h"
#include "platform/pc/files.h"
#include "player/sbdr.h"
#include "tools/tools.h"

namespace tools {
namespace {

// Indexed by the same k that picks the block types in check_level, so the order here must follow
// the order of the types.
const char* const letter_names[] = {"A", "B", "C"};

// Reads the shared block grid, so the answer is about whichever level was loaded last.
int count(uint8_t type) {
    int n = 0;
    for (auto& row : block)
        for (uint8_t c : row) n += c == type;
    return n;
}

// Lets the player drop from its start with no key held, as the first frames of a game do.
bool falls_out_from_start() {
    // Plays on the live globals: it needs a freshly started level, and leaves the player moved and
    // perhaps blocks changed. The 400 frames bound the loop for a player who comes to rest, where
    // ext stays 0.
    for (int frame = 0; frame < 400 && ext == 0; ++frame) physics_frame();
    // An exit reached (1) or a death in a trap (3) also ends the loop, but neither is a fall.
    return ext == 2;
}

}  // namespace

std::string describe_finding(const Finding& f) {
    // A negative row marks a finding about the whole level, which has no cell to name.
    if (f.row < 0) return f.text;
    return "row " + std::to_string(f.row) + ", column " + std::to_string(f.col) + ": " + f.text;
}

std::string format_finding(const Finding& f) {
    return f.fatal ? "unplayable: " + describe_finding(f) : describe_finding(f);
}

// The pointer returned points into checked.findings, so it must not outlive the CheckResult.
const Finding* refusal(const CheckResult& checked, const SolveOptions& options) {
    for (const Finding& f : checked.findings) {
        if (f.fatal || (f.needs_fall && !options.follow_fall)) return &f;
    }
    return nullptr;
}

std::string level_file(const std::string& name) {
    if (platform::TextReader(name.c_str()).is_open()) return name;
    // The game's prompts add the extension to the name typed.
    if (platform::TextReader((name + ".lvx").c_str()).is_open()) return name + ".lvx";
    // With neither file there, the name goes back as typed, and the caller's own attempt to read
    // it fails under that name.
    return name;
}

std::string format_clean(const LevelCounts& counts) {
    auto counted = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return "clean: " + counted(counts.starts, "start", "starts") + ", " + counted(counts.exits, "exit", "exits") +
           ", " + counted(counts.keys, "key", "keys") + ", " + counted(counts.doors, "door", "doors");
}

// Loads levels into the game's globals and plays frames there, so whatever level was in play is
// lost. Empty only when the file cannot be opened; every other problem becomes a finding.
std::optional<CheckResult> check_level(const std::string& level) {
    std::vector<Finding> found;
    {
        platform::TextReader in(level.c_str());
        if (!in.is_open()) return std::nullopt;
        int n = 0;
        char c;
        while (in.extract(c)) {
            if (n < ROWS * COLS && (c < 'a' || c > 'y')) {
                std::string shown = c >= 33 && c <= 126 ? std::string("'") + c + "'"
                                                        : "byte " + std::to_string(static_cast<unsigned char>(c));
                found.push_back({n / COLS, n % COLS, shown + " is not a level letter: the cell is empty"});
            }
            // A bad letter still takes up its cell, so later positions stay right: with 32
            // columns, index 70 is row 2, column 6.
            ++n;
        }
        if (n < ROWS * COLS) {
            found.push_back({-1, -1, "the file holds " + std::to_string(n) +
                                         " level letters of 640: the cells from row " +
                                         std::to_string(n / COLS) + ", column " +
                                         std::to_string(n % COLS) + " on are empty"});
        } else if (n > ROWS * COLS) {
            found.push_back({-1, -1, std::to_string(n - ROWS * COLS) +
                                         " characters after the 640th letter are ignored"});
        }
    }

    // The exits of the fall-through level, loaded as the game loads it after a fall: a level
    // without an exit of its own is finished there.
    fallthrough();
    // Taken before start_level, which replaces the grid with the level being checked.
    const int exits_below = count(EXIT);
    start_level(level, {});
    int starts = 0;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c)
            if (block[r][c] == START && ++starts > 1)
                found.push_back({r, c, "another start marker: the last one in reading order decides"});
    // The game leaves a player without a marker where sbdr::reset put it.
    if (starts == 0) found.push_back({-1, -1, "no start marker: the player starts at the top-left corner"});
    if (count(EXIT) == 0 && exits_below > 0) {
        // Not fatal but needs_fall: refusal() turns the level down only when the options do not
        // follow the fall.
        found.push_back({-1, -1, "no exit: the level is finished only by falling out of the bottom into the fall-through level",
                         false, true});
    } else if (count(EXIT) == 0) {
        found.push_back({-1, -1, "no exit, and none in the fall-through level: the level cannot be finished", true});
    }
    LevelCounts counts{starts, count(EXIT), 0, 0};

    for (int k = 0; k < 3; ++k) {
        // Each letter's types lie two after the previous letter's, because move() hands a key's or
        // switch's type plus one to opendoors or lockdoors.
        uint8_t key = KEYA + 2 * k, door = DOORA + 2 * k, sw = SWITCHA + 2 * k, open = OPENA + 2 * k;
        std::string letter = letter_names[k];
        counts.keys += count(key);
        counts.doors += count(door) + count(open);
        // An open door is enough for the key to have a use, since a switch can close it during
        // play.
        if (count(key) && !count(door) && !count(open))
            found.push_back({-1, -1, "key " + letter + " but no door " + letter + " for it to open"});
        if (count(door) && !count(key))
            found.push_back({-1, -1, "closed door " + letter + " but no key " + letter + ": it never opens"});
        if (count(open) && !count(sw))
            found.push_back({-1, -1, "open door " + letter + " but no switch " + letter + ": it never closes"});
        if (count(sw) && !count(open))
            found.push_back({-1, -1, "switch " + letter + " but no open door " + letter + " for it to close"});
    }

    // Noted before the trial run moves the player. The + 1 puts a y one pixel short of a row into
    // that row: 39 gives row 4, not 3.
    int row = static_cast<int>(sb.y + 1) / 10, col = static_cast<int>(sb.x) / 10;
    if (falls_out_from_start())
        found.push_back({row, col, "from the start the player falls out of the bottom of the screen"});
    return CheckResult{found, counts};
}

}  // namespace tools
