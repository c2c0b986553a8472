// A headless script: the input a run receives and the dumps it writes, each at a schedule time.
// The reader checks the whole text before anything runs; it is a pure function of the text, so a
// fuzzer or a tool can call it alone. The format is public (docs in the README): extend it only by
// adding commands.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc/keys.h"

namespace platform::script {

enum class Command : uint8_t { press, release, tap, type, repeat, mouse, button, shot, text, state };

// One line that does something (`wait` lines only move the schedule time; blank lines and
// comments are dropped).
struct ScriptLine {
    Command command = Command::press;
    int number = 0;   // line in the file, from 1
    uint64_t at = 0;  // schedule time S, ms from the start of the run

    KeyCode key;                  // press, release, tap
    std::vector<TypedKey> typed;  // type: one key per character
    bool repeat_on = true;        // repeat: false for `repeat off`
    uint32_t delay = 0, interval = 0;
    int x = 0, y = 0;             // mouse
    uint16_t button = 0;          // button: its bit in the driver's button state
    bool down = false;            // button: down or up
    std::string file;             // shot, text, state
};

// A level a run carries: a `file NAME` line and the level's letters on the lines after it, at the
// head of the script. The run plays in a folder of its own that holds these files.
struct RunFile {
    std::string name;     // a level's plain name: NAME.lvx or NAME.lvd (run_file_name)
    std::string letters;  // the 640 letters 'a' ... 'y', row by row
    int number = 0;       // the `file` line, from 1
};

struct Script {
    std::vector<RunFile> files;     // a run's levels, none for a plain script
    std::vector<ScriptLine> lines;  // in file order, so in time order
    uint64_t end = 0;               // the final schedule time (after a trailing wait)

    // Whether a line hands the program input (a key, the pointer, a button), not only dumps.
    bool brings_input() const;
};

struct ScriptError {
    int line = 0;  // from 1
    std::string message;
};

// A byte order mark at the start of the text is skipped, as a UTF-8 editor may write one.
std::variant<Script, ScriptError> read_script(std::string_view text);

// The lines of a level a run carries, as read_script reads them: `file NAME`, then the letters in
// the editor's form, five lines of 128 (four rows each).
std::string run_file_lines(const std::string& name, const std::string& letters);
// What keeps `name` from being the name of a level a run carries, or nothing: a plain name (no
// path, no leading dot) of 1 to 8 printable characters other than a blank, then .lvx or .lvd.
std::optional<std::string> run_file_name_problem(std::string_view name);

// A word of a script as a message shows it: its first few dozen bytes only ("..." when there are
// more), every byte that is not printable ASCII as \xHH and a backslash as \\, so that no message
// floods or drives the terminal. quote() puts it in single quotes.
std::string printable(std::string_view word);
std::string quote(std::string_view word);

// The largest script a run takes: far more than any session writes (a 200,000-frame game records
// a few megabytes), far less than a run can hold.
constexpr uint64_t max_script_bytes = uint64_t{32} << 20;

// The script in a file, read and checked in full before the program starts; or what is wrong
// with it, as one line ("FILE:LINE: what", or that the file cannot be read, is not a regular
// file or is larger than max_script_bytes).
std::variant<Script, std::string> load_script(const std::string& path);

}  // namespace platform::script
