// voltrim-level: pictures, checks and solutions of level files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data_dirs.h"
#include "platform/machine.h"
#include "tools/tools.h"

namespace {

const char usage[] =
    "usage: voltrim-level render FILE OUT.png [--editor] [--scale N]\n"
    "       voltrim-level check FILE\n"
    "       voltrim-level solve FILE [--max-frames N] [--out SCRIPT] [--no-fall] [--enter-at X]\n"
    "                                [--max-states N] [--polish N] [--exhaustive] [--via-fall]\n"
    "\n"
    "render  draws the level as a player sees it at the start (or as the editor shows it)\n"
    "check   lists what is wrong with a level, or says it is clean with its start, exits, keys and\n"
    "        doors counted; exit status 0 clean, 1 findings, 2 unreadable\n"
    "solve   searches the game's own frames for a way to the exit; with --out, writes the way as\n"
    "        a headless script for voltrim --headless --script; --enter-at X starts as after a\n"
    "        fall into the level, at the top edge at pixel column X, falling; the search keeps\n"
    "        one state per pixel and tenth of a pixel per frame of speed unless --exhaustive;\n"
    "        --via-fall counts only an exit reached after falling into leveld.lvd; after the\n"
    "        first way is found, up to --polish N more states (default 2000000) look for a\n"
    "        shorter one\n";

bool number(const char* text, long& out, long lo, long hi) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

int fail_usage() {
    std::fputs(usage, stderr);
    return 2;
}

int render(const std::vector<std::string>& args) {
    if (args.size() < 2) return fail_usage();
    tools::RenderOptions options;
    for (std::size_t i = 2; i < args.size(); ++i) {
        long n;
        if (args[i] == "--editor") {
            options.editor = true;
        } else if (args[i] == "--scale" && i + 1 < args.size() && number(args[i + 1].c_str(), n, 1, 16)) {
            options.scale = static_cast<int>(n);
            ++i;
        } else {
            return fail_usage();
        }
    }
    if (!tools::render_level(args[0], args[1], options)) {
        std::fprintf(stderr, "voltrim-level: cannot render %s into %s\n", args[0].c_str(), args[1].c_str());
        return 2;
    }
    return 0;
}

int check(const std::vector<std::string>& args) {
    if (args.size() != 1) return fail_usage();
    auto result = tools::check_level(args[0]);
    if (!result) {
        std::fprintf(stderr, "voltrim-level: cannot read %s\n", args[0].c_str());
        return 2;
    }
    for (const auto& f : result->findings)
        std::printf("%s: %s\n", args[0].c_str(), tools::format_finding(f).c_str());
    if (result->findings.empty()) std::printf("%s: %s\n", args[0].c_str(), tools::format_clean(result->counts).c_str());
    return result->findings.empty() ? 0 : 1;
}

int solve(const std::vector<std::string>& args) {
    if (args.empty()) return fail_usage();
    tools::SolveOptions options;
    std::string out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        long n;
        bool has_value = i + 1 < args.size();
        if (args[i] == "--max-frames" && has_value && number(args[i + 1].c_str(), n, 1, 60000)) {
            options.max_frames = static_cast<uint32_t>(n);
            ++i;
        } else if (args[i] == "--out" && has_value) {
            out = args[++i];
        } else if (args[i] == "--max-states" && has_value && number(args[i + 1].c_str(), n, 1, 1000000000)) {
            options.max_states = static_cast<uint64_t>(n);
            ++i;
        } else if (args[i] == "--polish" && has_value && number(args[i + 1].c_str(), n, 0, 1000000000)) {
            options.polish_states = static_cast<uint64_t>(n);
            ++i;
        } else if (args[i] == "--exhaustive") {
            options.exhaustive = true;
        } else if (args[i] == "--via-fall") {
            options.require_fall = true;
        } else if (args[i] == "--no-fall") {
            options.follow_fall = false;
        } else if (args[i] == "--enter-at" && has_value && number(args[i + 1].c_str(), n, 0, 310)) {
            options.enter_falling_at = static_cast<float>(n);
            ++i;
        } else {
            return fail_usage();
        }
    }
    std::optional<tools::ScriptRoute> route;
    if (!out.empty() && !(route = tools::route_for(args[0]))) {
        std::fprintf(stderr,
                     "voltrim-level: a script can open level1.lvd ... level9.lvd by password, or a "
                     "NAME.lvx of at most 8 characters through \"Load external level\"\n");
        return 2;
    }
    tools::Solution s = tools::solve_level(args[0], options);
    if (!s.found && s.states == 0) {
        std::fprintf(stderr, "voltrim-level: cannot read %s\n", args[0].c_str());
        return 2;
    }
    if (s.stopped) {
        std::printf("no solution found within %llu states (%.2f s): raise --max-states\n",
                    static_cast<unsigned long long>(s.states), s.seconds);
        return 1;
    }
    if (!s.found) {
        std::printf("no solution within %u frames (%llu states searched in %.2f s)\n", options.max_frames,
                    static_cast<unsigned long long>(s.states), s.seconds);
        return 1;
    }
    std::printf("solved in %zu frames (%llu states searched in %.2f s)\n", s.keys.size(),
                static_cast<unsigned long long>(s.states), s.seconds);
    if (!out.empty()) {
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << tools::solution_script(s, *route);
        if (!file.flush()) {
            std::fprintf(stderr, "voltrim-level: cannot write %s\n", out.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail_usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    platform::pc().files.set_data_dirs(platform::shipped_data_dirs(VOLTRIM_DATA_DIR));
    if (command == "render") return render(args);
    if (command == "check") return check(args);
    if (command == "solve") return solve(args);
    if (command == "--help" || command == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    return fail_usage();
}
