// The game's state as one JSON object for the headless `state` line, and the reset of every
// global of the game, for tests.
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "game/state_dump.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "platform/pc/machine.h"
#include "player/sbdr.h"

namespace {

void addname(std::string& out, const char* name) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
}

// Nine significant digits read back as the same float.
void addfloat(std::string& out, const char* name, float v) {
    addname(out, name);
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    out += text;
}

void addint(std::string& out, const char* name, unsigned v) {
    addname(out, name);
    out += std::to_string(v);
}

// The password may hold any byte the keyboard can type: control characters and bytes from 80h
// up are written as \u escapes of the byte's value.
void addstring(std::string& out, const char* name, const char* s, std::size_t size) {
    addname(out, name);
    out += '"';
    for (std::size_t i = 0; i < size && s[i] != 0; i++) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

}  // namespace

std::string game_state_json() {
    std::string out = "{";
    addfloat(out, "x", sb.x);
    addfloat(out, "y", sb.y);
    addfloat(out, "dx", sb.dx);
    addfloat(out, "dy", sb.dy);
    addfloat(out, "js", sb.js);
    addint(out, "onair", sb.onair);
    addint(out, "h", sb.h);
    addint(out, "ext", ext);
    addint(out, "burncount", burncount);
    addint(out, "lastmove", lastmove);
    addint(out, "esc", esc);
    addint(out, "left", left);
    addint(out, "right", right);
    addint(out, "up", up);
    addint(out, "down", down);
    addstring(out, "pw", pw, sizeof pw);
    addint(out, "levelnumber", levelnumber);
    addint(out, "mode", platform::pc().video.mode());
    addname(out, "grid");
    out += '[';
    for (int row = 0; row < ROWS; row++) {
        if (row > 0) out += ',';
        out += '"';
        for (int col = 0; col < COLS; col++) out += static_cast<char>('a' + block[row][col]);
        out += '"';
    }
    out += "]}";
    return out;
}

void reset_all_globals() {
    reset_input_globals();
    reset_level_globals();
    reset_player_globals();
    reset_game_globals();
}
