// The keys of a PC keyboard by name, as the headless scripts and recordings spell them, with the
// scan-code set 1 bytes they send; and the automatic repeat of a held key. Shared by every backend
// (headless, the window, the page) and the script runner.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct KeyCode {
    uint8_t scan = 0;       // make code, below 80h
    bool extended = false;  // grey key: sent with an E0h prefix
    friend auto operator<=>(const KeyCode&, const KeyCode&) = default;
};

// Key names: esc, enter, space, backspace, tab, lshift, rshift, up, down, left, right, kp8, kp2,
// kp4, kp6, kpenter, f1 ... f12, a letter or digit, a punctuation character. Case-blind. Also
// the rest of the keyboard a recording may meet: lctrl, rctrl, lalt, ralt, capslock, numlock,
// scrolllock, home, end, pgup, pgdn, insert, delete, kp0 ... kp9, kpdot, kpplus, kpminus,
// kpstar, kpslash. A punctuation character names the key that types it, shifted or not.
std::optional<KeyCode> key_by_name(std::string_view name);
// The name key_by_name reads back (lower case; the unshifted character of a punctuation key);
// empty for a code no name stands for.
std::string key_name(KeyCode key);
// The bytes the key sends: its make code, or its break code (make + 80h), after E0h for a grey key.
struct KeyBytes {
    uint8_t byte[2] = {0, 0};
    int count = 0;
};
KeyBytes key_bytes(KeyCode key, bool make);

// The key that types a character, and whether Shift must be held for it (US layout).
struct TypedKey {
    KeyCode key;
    bool shift = false;
};
std::optional<TypedKey> key_for_char(char c);

// The keyboard's repeat as --repeat and a script's `repeat` line set it.
struct RepeatSettings {
    bool on = true;
    uint32_t delay = 500, interval = 92;  // a PC keyboard's power-on setting
};

// The typematic repeat of a PC keyboard: the key pressed last repeats its make code `delay` ms
// after its press and every `interval` ms after that while it is held; pressing another key moves
// the repeat to that key; releasing it stops the repeat. New settings apply from the next press;
// switching the repeat off also stops a repeat under way.
class Typematic {
public:
    void configure(bool on, uint32_t delay_ms, uint32_t interval_ms);
    void pressed(KeyCode key, uint64_t at_ms);   // a press of a key not already down
    void released(KeyCode key);
    // The time of the next repeat, if any.
    std::optional<uint64_t> next_repeat() const;
    // Takes the repeat due at next_repeat() and schedules the one after it.
    KeyCode take_repeat();

private:
    bool on_ = true;
    uint32_t delay_ = 500, interval_ = 92;
    std::optional<KeyCode> key_;
    uint64_t next_ = 0;
    uint32_t running_interval_ = 92;  // the interval the repeat under way was started with
};

}  // namespace platform
