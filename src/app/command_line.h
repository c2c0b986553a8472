// The program's command line: which backend runs the PC and how. Kept apart from the entry point
// so that a test can check it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

struct Options {
    bool headless = false;   // --headless: virtual clock, no window
    std::string script;      // --script FILE
    bool no_mouse = false;   // --no-mouse: no mouse driver installed
    std::string record;      // --record FILE: write the session's input as a script
    std::string record_run;  // --record-run FILE: the same as a run, with the levels it used
    bool fullscreen = false; // --fullscreen
    int scale = 0;           // --scale N: window size N x 320 x 240 (0: the default size)
    bool integer = false;    // --integer: whole multiples only
    uint32_t repeat_delay = 500, repeat_interval = 92;  // --repeat DELAY INTERVAL
    std::optional<uint32_t> time_limit;  // --time-limit MS: of the program's clock
    std::string dir;         // --dir DIR: the folder of the player's files
    bool no_config = false;  // --no-config: the kept window settings are not read or written
    bool first_level = false;  // --first-level: the menu starts at the first password
    bool help = false;       // --help
    bool version = false;    // --version
};

struct OptionsError {
    std::string message;
};

// The words after the program's name.
std::variant<Options, OptionsError> parse_options(const std::vector<std::string_view>& args);

// The text --help prints.
std::string usage();

}  // namespace app
