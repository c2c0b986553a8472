// Writing a solution as a headless script: the menu keys that open the level, then, at the end
// of every frame's 30 ms wait, the key presses and releases that give the next frame its keys;
// or as a run, the same script with the level files at its head.
#include <sstream>
#include <utility>

#include "game/game.h"
#include "platform/pc/machine.h"
#include "platform/script/run_folder.h"
#include "platform/script/script.h"
#include "tools/tools.h"

namespace tools {
namespace {

constexpr struct {
    uint8_t bit;
    const char* name;
} arrows[] = {{KEY_LEFT, "left"}, {KEY_RIGHT, "right"}, {KEY_UP, "up"}, {KEY_DOWN, "down"}};

std::string base_name(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<ScriptRoute> route_for(const std::string& level) {
    std::string name = base_name(level);
    storepasswords();
    if (name.size() == 10 && name.compare(0, 5, "level") == 0 && name.compare(6, 4, ".lvd") == 0 &&
        name[5] >= '1' && name[5] <= '9') {
        int k = name[5] - '1';
        return ScriptRoute{allpws[k], "", allpws[k + 1], name};
    }
    // A name the game would not open, or one a script cannot type, a run cannot carry either.
    if (name.ends_with(".lvx") && !platform::script::run_file_name_problem(name)) {
        return ScriptRoute{"", name.substr(0, name.size() - 4), allpws[9], name};
    }
    return std::nullopt;
}

std::string solution_script(const Solution& solution, const ScriptRoute& route) {
    const std::vector<uint8_t>& keys = solution.keys;
    std::ostringstream out;
    out << "# Plays the level to its exit: " << keys.size() << " frames.\n"
        << "repeat off\n"
        << "tap space\n";
    if (!route.password.empty()) {
        out << "tap 2\ntap enter\ntype " << route.password << "\ntap enter\n";
    } else {
        out << "tap 3\ntap enter\ntype " << route.external << "\ntap enter\n";
    }
    // The game's first frame starts at once and its keys are none; the keys of frame k + 1 arrive
    // at the end of frame k's wait. The flags the frame left (the game clears up and down itself
    // now and then) decide whether a held key needs a fresh make code.
    uint8_t held = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        out << "wait 30\n";
        if (k + 1 == keys.size()) break;
        uint8_t want = keys[k + 1];
        uint8_t flags = solution.flags_after[k];
        for (auto a : arrows) {
            bool w = want & a.bit, f = flags & a.bit, h = held & a.bit;
            if (w && !f) {
                out << "press " << a.name << "\n";
                held |= a.bit;
            } else if (!w && (f || h)) {
                out << "release " << a.name << "\n";
                held &= ~a.bit;
            }
        }
    }
    out << "state solved.json\n"
        << "wait 2100\n"
        << "text menu.txt\n";
    if (!route.next_password.empty()) out << "# the menu now shows: " << route.next_password << "\n";
    return out.str();
}

std::optional<std::string> solution_run(const Solution& solution, const ScriptRoute& route,
                                        const std::string& level, bool fall_through) {
    using platform::script::level_letters;
    std::vector<std::pair<std::string, std::string>> files = {{route.file, level}};
    if (fall_through) files.emplace_back("leveld.lvd", "leveld.lvd");
    std::string head = "# A run: the level files the way was found with, then the way.\n";
    for (const auto& [name, path] : files) {
        // Found as the search found it: the shipped file, for one not in the current folder.
        std::optional<std::string> found = platform::pc().files.find_for_reading(path);
        std::optional<std::string> letters = found ? level_letters(*found) : std::nullopt;
        if (!letters) return std::nullopt;
        head += platform::script::run_file_lines(name, *letters);
    }
    return head + solution_script(solution, route);
}

}  // namespace tools
