/*
 * Turns the words of the command line into an Options, or into one message saying why they cannot
 * be used. The loop in parse_options pulls words from a Words cursor, and an option with a value
 * pulls that from the same cursor, so the loop itself sees only words where an option may stand. A
 * wrong word is thrown as Bad and caught in the same function, so callers handle a variant and no
 * exception of this kind. Conflicts between options are checked after the last word, which makes
 * them independent of the options' order.
 */
#include "app/command_line.h"

#include <charconv>

namespace app {
namespace {

// Carries a message from Words or the loop to the one catch in parse_options. The type is local to
// this file, so it must not get past that function.
struct Bad {
    std::string message;
};

// Hands out the words one by one, and the value words an option needs.
class Words {
public:
    // Keeps a reference, not a copy: the vector has to outlive this object, as the argument of
    // parse_options does.
    explicit Words(const std::vector<std::string_view>& args) : args_(args) {}
    bool done() const { return i_ == args_.size(); }
    // Has no bounds check of its own, so done() must be false before the call; the loop, value and
    // number each test that first.
    std::string_view next() { return args_[i_++]; }
    std::string_view value(std::string_view option, const char* what) {
        // An empty word counts as missing. A word that starts with a dash is still taken as the
        // value: "--script --headless" names a script called --headless and leaves the headless
        // option off.
        if (done() || args_[i_].empty()) throw Bad{std::string(option) + " needs " + what};
        return next();
    }
    uint32_t number(std::string_view option, const char* what, uint32_t low, uint32_t high) {
        if (done()) throw Bad{std::string(option) + " needs a number (" + what + ")"};
        std::string_view word = next();
        uint32_t n = 0;
        // For an unsigned type from_chars takes no sign and skips no blanks, and a number too
        // large for 32 bits sets ec. The comparison of end refuses leftovers: "12x" stops at the
        // x. For --scale, 0 and 17 parse well but fall outside 1 to 16.
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
        if (ec != std::errc() || end != word.data() + word.size() || n < low || n > high) {
            throw Bad{std::string(option) + ": bad " + what + " '" + std::string(word) + "' (" +
                      std::to_string(low) + " to " + std::to_string(high) + ")"};
        }
        return n;
    }

private:
    const std::vector<std::string_view>& args_;
    std::size_t i_ = 0;
};

}  // namespace

std::variant<Options, OptionsError> parse_options(const std::vector<std::string_view>& args) {
    Options o;
    Words words(args);
    try {
        // An option given twice is no error; the later one overwrites the earlier, so "--scale 2
        // --scale 3" gives 3.
        while (!words.done()) {
            std::string_view w = words.next();
            if (w == "--headless") {
                o.headless = true;
            } else if (w == "--script") {
                o.script = words.value(w, "a file name");
            } else if (w == "--no-mouse") {
                o.no_mouse = true;
            } else if (w == "--record") {
                o.record = words.value(w, "a file name");
            } else if (w == "--record-run") {
                o.record_run = words.value(w, "a file name");
            } else if (w == "--fullscreen") {
                o.fullscreen = true;
            } else if (w == "--scale") {
                o.scale = static_cast<int>(words.number(w, "scale", 1, 16));
            } else if (w == "--integer") {
                o.integer = true;
            } else if (w == "--repeat") {
                // Two separate statements fix the order: the first word is the delay, the second
                // the interval. With "--repeat 500" as the last words, the second call reports the
                // missing interval. The delay may be 0, the interval may not.
                o.repeat_delay = words.number(w, "delay", 0, 10000);
                o.repeat_interval = words.number(w, "interval", 1, 10000);
            } else if (w == "--time-limit") {
                o.time_limit = words.number(w, "time limit in ms", 1, UINT32_MAX);
            } else if (w == "--dir") {
                o.dir = words.value(w, "a folder");
            } else if (w == "--no-config") {
                o.no_config = true;
            } else if (w == "--first-level") {
                o.first_level = true;
            } else if (w == "--help" || w == "-h") {
                o.help = true;
            } else if (w == "--version") {
                o.version = true;
            } else if (w.starts_with("-")) {
                // Catches what no branch above took, a lone "-" included, so the branch of a new
                // option has to come before this one.
                throw Bad{"unknown option '" + std::string(w) + "'"};
            } else {
                throw Bad{"unexpected argument '" + std::string(w) + "'"};
            }
        }
    } catch (const Bad& bad) {
        return OptionsError{bad.message};
    }
    // Help and version leave before the checks on combinations, so "--headless --help" works
    // without a script. A wrong word anywhere on the line has already failed by now, even beside
    // --help.
    if (o.help || o.version) return o;
    // Comes before the test for a missing script: "--headless --record f" lacks a script too, but
    // adding one would not make it valid. When both recordings are given, the message names
    // --record.
    if (o.headless && (!o.record.empty() || !o.record_run.empty())) {
        return OptionsError{std::string(o.record.empty() ? "--record-run" : "--record") +
                            " records a session in the window; it cannot run headless"};
    }
    if (!o.record.empty() && !o.record_run.empty()) {
        return OptionsError{"--record and --record-run: one recording at a time"};
    }
    if (o.headless && o.script.empty()) {
        return OptionsError{"--headless needs --script FILE: a run without a window takes its input "
                            "from a script"};
    }
    return o;
}

// The ranges and defaults here are plain text, not taken from the code: the 500 and 92 of --repeat
// repeat the initial values in Options and must be changed together with them.
std::string usage() {
    return "Usage: voltrim [options]\n"
           "\n"
           "Plays in a window unless --headless is given. Played by a person, the installed game\n"
           "keeps the player's files (the levels saved in the editor and played as external\n"
           "levels, the screenshots, how far the player got) in $XDG_DATA_HOME/voltrim, by\n"
           "default ~/.local/share/voltrim, made on first use, and the window's size,\n"
           "fullscreen and --integer in $XDG_CONFIG_HOME/voltrim/settings (~/.config/voltrim).\n"
           "A run with a script or headless, and the programs of a build tree, use the current\n"
           "folder and keep nothing. The shipped data files are read from the installed data;\n"
           "a file of the player's folder replaces one only under its exact name.\n"
           "\n"
           "  --headless                run without a window, on a virtual clock, with --script\n"
           "  --script FILE             play the input of a script (in the window too)\n"
           "  --no-mouse                run with no mouse driver installed\n"
           "  --record FILE             write every input of the session as a script\n"
           "  --record-run FILE         the same as a run: with the levels the session used\n"
           "  --fullscreen              start in fullscreen (Alt+Enter switches)\n"
           "  --scale N                 window size N x 320 x 240 (default: the largest that\n"
           "                            fits the desktop)\n"
           "  --integer                 scale by whole multiples only\n"
           "  --repeat DELAY INTERVAL   key repeat in ms (default 500 92)\n"
           "  --time-limit MS           end the run once MS ms of the program's time have passed\n"
           "  --dir DIR                 keep the player's files in DIR (made if missing)\n"
           "  --no-config               neither read nor write the kept window settings\n"
           "  --first-level             start at the first password, not the furthest reached\n"
           "  --help                    show this text\n"
           "  --version                 show the version\n"
           "\n"
           "In the window, Alt+Enter switches fullscreen, and F12 or Print Screen saves the\n"
           "picture as shown (at least 1280 x 960) as voltrim0001.png, voltrim0002.png ... in\n"
           "the player's folder. Keys follow the keyboard's layout. A game controller's\n"
           "D-pad and left stick are the arrow keys, A jumps (up), B crouches (down), Start is\n"
           "Enter, Back is Esc, the shoulder buttons are a and z, Y is y and X is n. The keys\n"
           "of the menu, the game and the editor: voltrim(6).\n"
           "\n"
           "Exit status: 0 when the game was quit or the script was used up, 1 when a file a\n"
           "script names or the recording cannot be written, the player's folder cannot be\n"
           "made or there is no display, 2 for a command line or script\n"
           "that cannot be used (nothing has run then), 3 when the run reached --time-limit.\n";
}

}  // namespace app
