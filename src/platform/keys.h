// The keys of a PC keyboard by name, as the headless scripts and recordings spell them, with the
// scan-code set 1 bytes they send; and the automatic repeat of a held key. Shared by the headless
// and the window backends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct KeyCode {
    uint8_t scan = 0;       // make code, below 80h
    bool extended = false;  // grey key: sent with an E0h prefix
};

// Key names: esc, enter, space, backspace, tab, lshift, rshift, up, down, left, right, kp8, kp2,
// kp4, kp6, kpenter, f1 ... f12, a letter or digit, a punctuation character. Case-blind.
std::optional<KeyCode> key_by_name(std::string_view name);
std::string key_name(KeyCode key);

// The key that types a character, and whether Shift must be held for it (US layout).
struct TypedKey {
    KeyCode key;
    bool shift = false;
};
std::optional<TypedKey> key_for_char(char c);

// The typematic repeat of a PC keyboard: the key pressed last repeats its make code `delay` ms
// after its press and every `interval` ms after that while it is held; pressing another key moves
// the repeat to that key; releasing it stops the repeat.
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
};

}  // namespace platform
