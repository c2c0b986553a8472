// voltrim-level: pictures, checks and solutions of level files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/data_dirs.h"
#include "platform/pc/machine.h"
#include "platform/pc/printable_name.h"
#include "platform/pc/unique_fd.h"
#include "tools/tools.h"

namespace {

// This text is also data: synopsis() cuts one command's lines out of it and value_name() looks for
// options in them. So each command's entry has to start with "voltrim-level NAME ", the next entry
// with a newline and seven spaces, and every option has to follow its opening bracket directly. It
// only shapes the error messages; which options are accepted is decided in render() and
// tools::parse_solve_args().
const char usage[] =
    "usage: voltrim-level render FILE OUT.png [--editor] [--scale N]\n"
    "       voltrim-level check FILE\n"
    "       voltrim-level solve FILE [--out SCRIPT] [--run] [--max-frames N] [--max-memory MB]\n"
    "                                [--max-states N] [--max-time S] [--polish N] [--exhaustive]\n"
    "                                [--no-fall] [--via-fall] [--enter-at X] [--explain OUT.png]\n"
    "                                [--scale N] [--jobs N]\n"
    "       voltrim-level --help | --version\n"
    "\n"
    "render  draws the level as a player sees it at the start (or as the editor shows it)\n"
    "check   lists what is wrong with a level, or says it is clean with its start, exits, keys and\n"
    "        doors counted; exit status 0 clean, 1 findings, 2 unreadable; findings marked\n"
    "        \"unplayable\" make the level one that solve refuses\n"
    "solve   searches the game's own frames for a way to the exit and says how many frames it\n"
    "        takes; with --out, writes the way as a headless script for voltrim --headless\n"
    "        --script; --run writes it as a run instead, the script with the level (and the\n"
    "        leveld.lvd the search used, unless --no-fall) in it, which plays in any folder.\n"
    "        First it works out where the player can get at best (the highest and farthest\n"
    "        jumps, the doors its keys may open): when no exit is within that, it\n"
    "        answers \"no way exists\" at once; --explain draws those cells into a picture\n"
    "        (of the fall-through level when the answer is about that one), --scale N times.\n"
    "        A first way comes from an archive of coarse cells (a few pixels, broad speeds), or\n"
    "        else from a search that keeps one state per pixel and tenth of a pixel per frame of\n"
    "        speed; finer archives, that search and --polish N more states (default 150000) near\n"
    "        the way look for a shorter one; --exhaustive then searches every exact state, with\n"
    "        every key combination, that could still beat it: the way is then the shortest\n"
    "        within --max-frames (default 3000), and when nothing is found and no state was left\n"
    "        for want of frames, that proves there is none. --jobs N runs N searches tuned apart,\n"
    "        each in a process of its own (default: one a core, at least 40 MB each), and takes\n"
    "        the shortest way the first to end found; --jobs 1 gives the same way every run. The\n"
    "        searches together hold at most --max-memory MB (default 240), --max-states states\n"
    "        and --max-time S seconds (default: no bound). --enter-at X starts as after a fall into the level, at the\n"
    "        top edge at pixel column X, falling; --no-fall ends the way at a fall out of the\n"
    "        bottom; --via-fall counts only an exit reached after falling into leveld.lvd. The\n"
    "        fall-through level is leveld.lvd of the current folder, else the shipped one. On a\n"
    "        terminal a progress line shows the time, states, rate, the best way so far and the\n"
    "        memory beside its bound, until the answer is printed.\n"
    "        Exit status: 0 a way found, 1 no way exists, 3 none found within the limits (the\n"
    "        answer names the bound that stopped it), 2 the\n"
    "        command line, the file or the level cannot be used (an unplayable level is refused\n"
    "        with the reason)\n";

// Takes the text only when all of it is one decimal number within lo to hi, and leaves `out` alone
// otherwise. With bounds 1 and 16, "16" passes, while "17", "" and "4x" fail, the last because
// strtol stops at the x. A number too large for long comes back as the largest long, so the range
// test refuses it as long as hi is below that.
bool number(const char* text, long& out, long lo, long hi) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A name as a message shows it: no control character reaches the terminal.
std::string shown(const std::string& name) { return platform::printable_name(name); }

// A command line that cannot be used: what is wrong with it, then where the options are.
int bad_usage(const std::string& what) {
    // Quotes taken from the command line have to go through shown() before they get here, since
    // `what` is printed as it is.
    std::fprintf(stderr, "voltrim-level: %s\nTry 'voltrim-level --help'.\n", what.c_str());
    return 2;
}

// The usage lines of one command, the one list of its options: an option alone in its brackets
// ("[--editor]") stands by itself, one followed by a word ("[--scale N]") takes a value that the
// word names.
std::string_view synopsis(std::string_view command) {
    const std::string_view text = usage;
    // The space after the name makes this match the command's usage line. The name must be one
    // that has such a line: with no match `start` is npos, and substr() below throws.
    const std::size_t start = text.find("voltrim-level " + std::string(command) + " ");
    // The entry ends at the next command's line or at the blank line after the list, whichever
    // comes first. A search that finds nothing gives npos, the largest value, so min() then picks
    // the other. For solve the end is the line with --help, which keeps its continuation lines
    // inside.
    const std::size_t end =
        std::min(text.find("\n       voltrim-level ", start), text.find("\n\n", start));
    return text.substr(start, end - start);
}

// The word that names an option's value ("N"), "" for an option without one, nothing when the
// command has no such option.
std::optional<std::string> value_name(std::string_view command, std::string_view option) {
    const std::string_view lines = synopsis(command);
    // The bracket keeps the search to places where an option is declared, not where another one's
    // text mentions it.
    const std::string open = "[" + std::string(option);
    for (std::size_t at = lines.find(open); at != std::string_view::npos;
         at = lines.find(open, at + 1)) {
        // The character after the match tells whether the whole option was matched. For "--max"
        // the match in "[--max-frames N]" is followed by '-', so the loop goes on to the next
        // bracket; for "--scale" it is followed by a space, and the text up to the bracket, "N",
        // is returned.
        const std::size_t after = at + open.size();
        if (lines[after] == ']') return "";
        if (lines[after] == ' ') {
            return std::string(lines.substr(after + 1, lines.find(']', after) - after - 1));
        }
    }
    return std::nullopt;
}

// args[i], a word the command did not take: says which word and why.
int bad_argument(std::string_view command, const std::vector<std::string>& args, std::size_t i) {
    const std::string& word = args[i];
    // The order of the tests matters: a word without a dash is never looked up as an option, and
    // the value is blamed only once the option is known to take one.
    if (!word.starts_with("-")) return bad_usage("unexpected argument '" + shown(word) + "'");
    const std::optional<std::string> value = value_name(command, word);
    // An option that takes no value has nothing more to explain, so it gets the same answer as one
    // the command lacks.
    if (!value || value->empty()) {
        return bad_usage("unknown option '" + shown(word) + "' for " + std::string(command));
    }
    if (i + 1 == args.size()) return bad_usage(word + " needs " + *value);
    // The option was known and a word followed it, so that word was the trouble: render with
    // "--scale 99" ends here with "--scale: bad N '99'", as number() allows 1 to 16.
    return bad_usage(word + ": bad " + *value + " '" + shown(args[i + 1]) + "'");
}

// Whether `path` can be written, found before a search that may take minutes: nothing is left
// behind, and a file that is there keeps its bytes until the way is written.
std::optional<std::string> cannot_write(const std::string& path) {
    // O_NONBLOCK makes opening a named pipe that nobody reads fail at once instead of waiting for
    // a reader.
    constexpr int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    // O_EXCL lets this open succeed only when it made the file itself, so the unlink below can't
    // remove one that was there before.
    if (platform::UniqueFd made{::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666)}) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    // The file exists already: it is opened without O_TRUNC, which tests the permission and keeps
    // the contents. A directory gets this far too, and fails here because it can't be opened for
    // writing.
    if (errno == EEXIST && platform::UniqueFd(::open(path.c_str(), flags))) return std::nullopt;
    return std::strerror(errno);
}

// Refuses an output that is the level file the command reads (by device and inode: the same name,
// another way to it, a symbolic or a hard link), which writing would destroy: says so, and the
// exit status; nothing when `out` is another file.
std::optional<int> writes_over_level(const std::string& level, const std::string& out) {
    // The level may be found somewhere other than the name as typed, so the comparison uses the
    // path the lookup gives.
    const std::optional<std::string> read = platform::pc().files.find_for_reading(level);
    struct stat in {}, target {};
    // An output that does not exist yet fails its stat() and so passes as another file. A level
    // that can't be found passes too, and is left for the command itself to report.
    if (!read || ::stat(read->c_str(), &in) != 0 || ::stat(out.c_str(), &target) != 0 ||
        in.st_dev != target.st_dev || in.st_ino != target.st_ino) {
        return std::nullopt;
    }
    std::fprintf(stderr, "voltrim-level: %s would write over the level it reads\n", shown(out).c_str());
    return 2;
}

int render(const std::vector<std::string>& args) {
    if (args.size() < 2) return bad_usage("render needs FILE and OUT.png");
    tools::RenderOptions options;
    for (std::size_t i = 2; i < args.size(); ++i) {
        long n;
        if (args[i] == "--editor") {
            options.editor = true;
        } else if (args[i] == "--scale" && i + 1 < args.size() && number(args[i + 1].c_str(), n, 1, 16)) {
            options.scale = static_cast<int>(n);
            ++i;
        } else {
            // `i` still points at the option, also when its value was the bad part, which is what
            // bad_argument() expects.
            return bad_argument("render", args, i);
        }
    }
    // This has to come before render_level(), which writes the output.
    if (auto refused = writes_over_level(args[0], args[1])) return *refused;
    if (!tools::render_level(args[0], args[1], options)) {
        std::fprintf(stderr, "voltrim-level: cannot render %s into %s\n", shown(args[0]).c_str(),
                     shown(args[1]).c_str());
        return 2;
    }
    return 0;
}

int check(const std::vector<std::string>& args) {
    if (args.empty()) return bad_usage("check needs FILE");
    // check has no brackets in its usage lines, so any second word that starts with a dash is
    // reported as an unknown option.
    if (args.size() > 1) return bad_argument("check", args, 1);
    auto result = tools::check_level(args[0]);
    // An empty result means the level could not be read, which is status 2; a result without
    // findings is a clean level, status 0.
    if (!result) {
        std::fprintf(stderr, "voltrim-level: cannot read %s\n", shown(args[0]).c_str());
        return 2;
    }
    for (const auto& f : result->findings)
        std::printf("%s: %s\n", shown(args[0]).c_str(), tools::format_finding(f).c_str());
    if (result->findings.empty()) std::printf("%s: %s\n", shown(args[0]).c_str(), tools::format_clean(result->counts).c_str());
    return result->findings.empty() ? 0 : 1;
}

// The progress line, drawn over itself on a terminal, in columns of fixed width.
void show_progress(const tools::Progress& p) {
    // The first call may come before any time has passed, so the rate is 0 then. Later, 5,000,000
    // states in 2 seconds show as 2.50 M/s.
    double rate = p.seconds > 0 ? p.states / p.seconds : 0;
    char best[32] = "none yet";
    if (p.best_frames) std::snprintf(best, sizeof best, "%u frames", p.best_frames);
    // The carriage return goes back to the start of the line and the escape sequence at the end
    // clears what a longer line left behind. No newline is written, hence the flush.
    std::fprintf(stderr, "\r%6.1f s  %11llu states  %6.2f M/s  best way: %-12s  %5.0f of %.0f MB \033[K", p.seconds,
                 static_cast<unsigned long long>(p.states), rate / 1e6, best, p.bytes / 1048576.0,
                 p.max_bytes / 1048576.0);
    std::fflush(stderr);
}

int solve(const std::vector<std::string>& args) {
    if (args.empty()) return bad_usage("solve needs FILE");
    tools::SolveArgs parsed = tools::parse_solve_args(args);
    if (!parsed.command) return bad_argument("solve", args, parsed.bad);
    // These are references into `parsed`, so it has to live until the end of the function, and
    // setting options.progress below changes the options the search gets.
    tools::SolveOptions& options = parsed.command->options;
    const std::string& out = parsed.command->out;
    const std::string& picture = parsed.command->explain;
    const bool run = parsed.command->run;
    if (run && out.empty()) return bad_usage("--run needs --out SCRIPT");
    // Filled whenever `out` is set, which is what lets the writing at the end use *route without a
    // test.
    std::optional<tools::ScriptRoute> route;
    if (!out.empty() && !(route = tools::route_for(args[0]))) {
        std::fprintf(stderr,
                     "voltrim-level: a script can open level1.lvd ... level9.lvd by password, or a "
                     "NAME.lvx of at most 8 characters through \"Load external level\"\n");
        return 2;
    }
    for (const std::string* written : {&out, &picture}) {
        if (written->empty()) continue;
        if (auto refused = writes_over_level(args[0], *written)) return *refused;
    }
    if (!out.empty()) {
        if (std::optional<std::string> why = cannot_write(out)) {
            std::fprintf(stderr, "voltrim-level: cannot write %s: %s\n", shown(out).c_str(), why->c_str());
            return 2;
        }
    }
    // With stderr sent to a file or a pipe there is no progress line, and no escape sequences are
    // written to clear one.
    bool terminal = isatty(fileno(stderr));
    if (terminal) options.progress = show_progress;
    tools::Solution s = tools::solve_level(args[0], options);
    // The picture is drawn for every outcome except an unreadable level, and before the answer, so
    // a failure here returns 2 with no answer printed.
    if (!picture.empty() && s.outcome != tools::Outcome::unreadable &&
        !tools::explain_level(args[0], picture, options, parsed.command->scale)) {
        std::fprintf(stderr, "voltrim-level: cannot write %s\n", shown(picture).c_str());
        return 2;
    }
    // The answer goes out first, then the progress line is cleared: it shows until there is one.
    auto answer = [&](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        if (terminal) std::fputs("\r\033[K", stderr);
    };
    // These two outcomes print an error to stderr instead of calling answer(), so the progress
    // line has to be cleared here first.
    if (terminal && (s.outcome == tools::Outcome::unreadable || s.outcome == tools::Outcome::refused)) {
        std::fputs("\r\033[K", stderr);
    }
    switch (s.outcome) {
        case tools::Outcome::unreadable:
            std::fprintf(stderr, "voltrim-level: cannot read %s\n", shown(args[0]).c_str());
            return 2;
        case tools::Outcome::refused:
            std::fprintf(stderr, "voltrim-level: %s cannot be played: %s\n", shown(args[0]).c_str(), s.reason.c_str());
            return 2;
        case tools::Outcome::no_way:
        case tools::Outcome::not_found:
        case tools::Outcome::found:
            break;
    }
    answer(tools::answer_line(s));
    // Without a way the function returns before `out` is opened, so a file already there keeps its
    // contents.
    if (s.outcome == tools::Outcome::no_way) return 1;
    if (s.outcome == tools::Outcome::not_found) return 3;
    if (!out.empty()) {
        // A run carries the level itself, which is read again from args[0] and can fail even
        // though the search could read it.
        std::optional<std::string> way = run ? tools::solution_run(s, *route, args[0], options.follow_fall)
                                             : tools::solution_script(s, *route);
        if (!way) {
            std::fprintf(stderr, "voltrim-level: cannot read the levels for the run again\n");
            return 2;
        }
        // Opened only once the text is complete: truncating earlier would lose the old file when
        // building the run fails.
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << *way;
        // The flush pushes out buffered bytes while the result can still be tested, so a full disk
        // is reported here. A failed open shows up here as well, because the stream stays in its
        // failed state.
        if (!file.flush()) {
            std::fprintf(stderr, "voltrim-level: cannot write %s\n", shown(out).c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return bad_usage("missing command: render, check or solve");
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    // Has to come before any command runs, since levels are looked up through this file system.
    platform::pc().files.set_data_dirs(platform::shipped_data_dirs(VOLTRIM_DATA_DIR));
    // A level named without its extension, as the game's prompts take it.
    if (!args.empty()) args[0] = tools::level_file(args[0]);
    if (command == "render") return render(args);
    if (command == "check") return check(args);
    if (command == "solve") return solve(args);
    if (command == "--help" || command == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::puts("voltrim-level " VOLTRIM_VERSION);
        return 0;
    }
    return bad_usage("unknown command '" + shown(command) + "': render, check or solve");
}
