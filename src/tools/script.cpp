// Writing a solution as a headless script: the menu keys that open the level, then, at the end
// of every frame's 30 ms wait, the key presses and releases that give the next frame its keys.
#include <sstream>

#include "game/game.h"
#include "level/level.h"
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
        return ScriptRoute{allpws[k], "", allpws[k + 1]};
    }
    if (name.size() > 4 && name.size() <= 12 && name.compare(name.size() - 4, 4, ".lvx") == 0) {
        std::string stem = name.substr(0, name.size() - 4);
        if (!plainname(stem.c_str())) return std::nullopt;  // the game would not open it
        for (char c : stem) {
            if (c == ' ' || static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126)
                return std::nullopt;
        }
        return ScriptRoute{"", stem, allpws[9]};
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

}  // namespace tools
