// The one key rule's table, run by the window's tests and the page's alike: each row a key of a
// US, French (AZERTY) or German (QWERTZ) keyboard as the page's KeyboardEvent tells it, and the
// PC keys the game gets for it with the character the BIOS stores. `play` runs a row through
// HostInput and a fresh machine's keyboard, from the event the backend made of it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_input.h"
#include "platform/host/host_keys.h"
#include "support/fixture.h"

namespace vtest {

enum HostMods : unsigned { no_mods = 0, shift = 1, altgr = 2, ctrl = 4 };

struct HostKeyCase {
    const char* layout;
    const char* code;  // KeyboardEvent.code: the place
    const char* key;   // KeyboardEvent.key as the layout gives it: what it types, or a name
    unsigned mods;     // held while the key goes down; the host's Shift is the left one
    // The PC keys, +name for a make and -name for a break: the key's down | its up.
    const char* pc;
    char typed;  // the character the BIOS stores for it
};

inline const HostKeyCase host_key_cases[] = {
    {"us", "KeyA", "a", no_mods, "+a | -a", 'a'},
    {"us", "KeyA", "A", shift, "+a | -a", 'A'},
    {"us", "Digit1", "1", no_mods, "+1 | -1", '1'},
    {"us", "Digit1", "!", shift, "+1 | -1", '!'},
    {"us", "Slash", "/", no_mods, "+/ | -/", '/'},
    {"us", "Slash", "?", shift, "+/ | -/", '?'},
    {"us", "Equal", "=", no_mods, "+= | -=", '='},
    {"us", "Minus", "-", no_mods, "+- | --", '-'},
    {"us", "Period", ".", no_mods, "+. | -.", '.'},
    {"us", "Semicolon", ":", shift, "+; | -;", ':'},
    {"us", "Space", " ", no_mods, "+space | -space", ' '},
    {"us", "ArrowUp", "ArrowUp", no_mods, "+up | -up", 0},
    {"us", "Enter", "Enter", no_mods, "+enter | -enter", '\r'},
    {"us", "Numpad7", "7", no_mods, "+kp7 | -kp7", 0},
    {"us", "KeyA", "a", ctrl, "+a | -a", 'a'},

    // Letters as labelled.
    {"fr", "KeyQ", "a", no_mods, "+a | -a", 'a'},
    {"fr", "KeyQ", "A", shift, "+a | -a", 'A'},
    {"fr", "KeyW", "z", no_mods, "+z | -z", 'z'},
    {"fr", "KeyZ", "w", no_mods, "+w | -w", 'w'},
    {"fr", "Semicolon", "m", no_mods, "+m | -m", 'm'},
    // The number row: its digits without Shift and with it, and the signs - and _ it types.
    {"fr", "Digit1", "&", no_mods, "+1 | -1", '1'},
    {"fr", "Digit2", "\xc3\xa9", no_mods, "+2 | -2", '2'},
    {"fr", "Digit3", "\"", no_mods, "+3 | -3", '3'},
    {"fr", "Digit4", "'", no_mods, "+4 | -4", '4'},
    {"fr", "Digit5", "(", no_mods, "+5 | -5", '5'},
    {"fr", "Digit1", "1", shift, "-lshift +1 | -1 +lshift", '1'},
    {"fr", "Digit5", "5", shift, "-lshift +5 | -5 +lshift", '5'},
    {"fr", "Digit6", "-", no_mods, "+- | --", '-'},
    {"fr", "Digit8", "_", no_mods, "+lshift +- | -- -lshift", '_'},
    {"fr", "Digit0", "@", altgr, "+lshift +2 | -2 -lshift", '@'},
    // Signs as labelled, with the PC's Shift as the US layout needs it.
    {"fr", "KeyM", ",", no_mods, "+, | -,", ','},
    {"fr", "KeyM", "?", shift, "+/ | -/", '?'},
    {"fr", "Comma", ";", no_mods, "+; | -;", ';'},
    {"fr", "Comma", ".", shift, "-lshift +. | -. +lshift", '.'},
    {"fr", "Period", ":", no_mods, "+lshift +; | -; -lshift", ':'},
    {"fr", "Period", "/", shift, "-lshift +/ | -/ +lshift", '/'},
    {"fr", "Slash", "!", no_mods, "+lshift +1 | -1 -lshift", '!'},
    {"fr", "Equal", "=", no_mods, "+= | -=", '='},
    {"fr", "Equal", "+", shift, "+= | -=", '+'},
    {"fr", "Backslash", "*", no_mods, "+lshift +8 | -8 -lshift", '*'},
    // The key beside the left Shift, which a US keyboard lacks, types its signs too.
    {"fr", "IntlBackslash", "<", no_mods, "+lshift +, | -, -lshift", '<'},
    // Keys that type nothing the PC has, and shortcuts, go by their place.
    {"fr", "Quote", "\xc3\xb9", no_mods, "+' | -'", '\''},
    {"fr", "BracketLeft", "Dead", no_mods, "+[ | -[", '['},
    {"fr", "KeyQ", "a", ctrl, "+q | -q", 'q'},
    // The keys with names, the game's controls among them.
    {"fr", "ArrowLeft", "ArrowLeft", no_mods, "+left | -left", 0},
    {"fr", "Escape", "Escape", no_mods, "+esc | -esc", 0x1B},
    {"fr", "Enter", "Enter", no_mods, "+enter | -enter", '\r'},
    {"fr", "Backspace", "Backspace", no_mods, "+backspace | -backspace", '\b'},
    {"fr", "Numpad1", "1", no_mods, "+kp1 | -kp1", 0},

    {"de", "KeyY", "z", no_mods, "+z | -z", 'z'},
    {"de", "KeyZ", "y", no_mods, "+y | -y", 'y'},
    {"de", "KeyZ", "Y", shift, "+y | -y", 'Y'},
    {"de", "Digit1", "1", no_mods, "+1 | -1", '1'},
    {"de", "Digit1", "!", shift, "+1 | -1", '!'},
    {"de", "Digit2", "\"", shift, "+' | -'", '"'},
    {"de", "Digit7", "/", shift, "-lshift +/ | -/ +lshift", '/'},
    {"de", "Digit0", "=", shift, "-lshift += | -= +lshift", '='},
    {"de", "Digit7", "{", altgr, "+lshift +[ | -[ -lshift", '{'},
    {"de", "Minus", "?", shift, "+/ | -/", '?'},
    {"de", "Slash", "-", no_mods, "+- | --", '-'},
    {"de", "Slash", "_", shift, "+- | --", '_'},
    {"de", "Period", ".", no_mods, "+. | -.", '.'},
    {"de", "Period", ":", shift, "+; | -;", ':'},
    {"de", "BracketRight", "+", no_mods, "+lshift += | -= -lshift", '+'},
    {"de", "Backslash", "#", no_mods, "+lshift +3 | -3 -lshift", '#'},
    {"de", "KeyQ", "@", altgr, "+lshift +2 | -2 -lshift", '@'},
    {"de", "Minus", "\xc3\x9f", no_mods, "+- | --", '-'},
    {"de", "ArrowUp", "ArrowUp", no_mods, "+up | -up", 0},
    {"de", "Escape", "Escape", no_mods, "+esc | -esc", 0x1B},
    {"de", "Backspace", "Backspace", no_mods, "+backspace | -backspace", '\b'},
};

inline std::string describe(const HostKeyCase& c) {
    std::string mods;
    if (c.mods & shift) mods += "Shift+";
    if (c.mods & altgr) mods += "AltGr+";
    if (c.mods & ctrl) mods += "Ctrl+";
    return std::string(c.layout) + " " + mods + c.code + " typing \"" + c.key + "\"";
}

// A key name of the page (ArrowUp, Dead, ...) rather than what the key types.
inline bool is_key_name(const char* key) {
    return std::string_view(key).size() > 1 && static_cast<unsigned char>(key[0]) < 0x80;
}

// The row's key down and up through HostInput as `event` says, checked against the row. The
// host's left Shift goes down before it when the row holds Shift.
inline void expect_played(const HostKeyCase& c, const platform::HostKeyEvent& event) {
    using Input = platform::PcInput;
    platform::HostInput input({false, 500, 92});
    platform::MachineScope scope;
    // The queue to the machine's keyboard; its keys as the row writes them.
    auto send_queue = [&] {
        std::string names;
        for (const Input& i : input.queue()) {
            const bool make = i.kind == Input::Kind::press;
            names += std::string(names.empty() ? "" : " ") + (make ? "+" : "-") +
                     platform::key_name(i.key);
            send_key(scope.machine(), i.key, make);
        }
        input.queue().clear();
        return names;
    };
    if (c.mods & shift) input.place_down("ShiftLeft", {*platform::key_by_name("lshift")}, 0);
    send_queue();
    if (const auto press = platform::pc_key_for(event)) input.place_down(c.code, *press, 0);
    const std::string down = send_queue();
    const auto& buffer = scope.machine().keyboard.buffer();
    const std::vector<uint16_t> stored(buffer.begin(), buffer.end());
    input.place_up(c.code);
    EXPECT_EQ(down + " | " + send_queue(), c.pc) << describe(c);
    ASSERT_EQ(stored.size(), 1u) << describe(c);
    EXPECT_EQ(static_cast<char>(stored[0] & 0xFF), c.typed) << describe(c);
}

}  // namespace vtest
