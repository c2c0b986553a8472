// The keys of the host's keyboard as the keys of a PC keyboard: one rule for the window and the
// page alike. A host names a key by its place: the window by its USB usage (the numbers of SDL's
// scancodes), the page by KeyboardEvent.code. A place is the key of the US layout at that place,
// whatever the host's own layout is. Each host also says what the key types in the player's
// layout with the modifiers held; from the two the rule makes the key the game gets, so that the
// game reads the letters and signs the player's keys show, as a US keyboard would type them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/keys.h"

namespace platform {

// The scan-code set 1 key at that place, if a PC keyboard has one.
std::optional<KeyCode> pc_key_at_usage(unsigned usb_usage);
std::optional<KeyCode> pc_key_at_code(std::string_view dom_code);
// The USB usage of the place a KeyboardEvent.code names; 0 for a place the PC keyboard lacks.
unsigned usage_at_code(std::string_view dom_code);

// A key going down on the host, as every host can tell it.
struct HostKeyEvent {
    std::optional<KeyCode> place;  // the US key at its place; none: a key the PC keyboard lacks
    std::string_view text;         // what it types (UTF-8) with the modifiers held; "" for nothing
    bool shift = false;            // a Shift is held
    bool altgr = false;            // AltGr is held: the key types its third level
    bool command = false;          // Ctrl, Alt or Cmd is held (not as AltGr): a shortcut
};

// The PC key the game gets for a host key, and the PC's Shift that key needs.
struct PcKeyPress {
    enum class Shift : uint8_t {
        as_held,  // the PC's Shift as the host's Shift keys left it
        up,       // no Shift while the key goes down (a sign the player typed with Shift)
        down,     // Shift held while the key goes down (a sign the player typed without it)
    };
    KeyCode key;
    Shift shift = Shift::as_held;
    friend bool operator==(const PcKeyPress&, const PcKeyPress&) = default;
};

// The rule:
// - A key at a place that types characters (or at a place the PC lacks) that types one character
//   the US layout has is the US key of that character, with the PC's Shift set as the US layout
//   needs it: on AZERTY, Shift and the key of ; type '.', the US '.' with Shift up. A letter
//   leaves Shift as held, so that capitals come from the PC's Shift and Caps Lock.
// - Without Shift or AltGr a key of the number row gives its digit, unless it types a digit or
//   one of - _ = +: the menus' digits work on AZERTY with Shift and without it.
// - Anything else goes by its place: keys that type nothing or a character the PC lacks, the keys
//   with names (arrows, Enter, Esc, Backspace, Tab, Space, the keypad, the modifiers) and keys
//   pressed as shortcuts. None: a key the PC keyboard does not have.
std::optional<PcKeyPress> pc_key_for(const HostKeyEvent& event);

// A key event of the page as the rule reads it: KeyboardEvent.code, .key and the modifiers. The
// event's text stays in `key`, which must outlive the result.
HostKeyEvent page_key_event(std::string_view code, std::string_view key, bool shift, bool ctrl,
                            bool alt, bool meta);

}  // namespace platform
