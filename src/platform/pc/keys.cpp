// Key names, scan-code set 1 and the typematic repeat, for the scripts, recordings and both
// backends. The layout is the US one, the layout the system keyboard handler assumes.
#include "platform/pc/keys.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/pc/us_layout.h"

namespace platform {
namespace {

struct NamedKey {
    std::string_view name;
    KeyCode key;
};

// The same make code can belong to two keys: 48h is kp8 when plain and up when grey, so the flag
// is part of a key's identity.
constexpr KeyCode plain(uint8_t scan) { return KeyCode{scan, false}; }
constexpr KeyCode grey(uint8_t scan) { return KeyCode{scan, true}; }

// Keys named by a word. The first name of a code is the one key_name gives.
constexpr std::array named_keys{
    NamedKey{"esc", plain(0x01)},        NamedKey{"enter", plain(0x1C)},
    NamedKey{"space", plain(0x39)},      NamedKey{"backspace", plain(0x0E)},
    NamedKey{"tab", plain(0x0F)},        NamedKey{"lshift", plain(0x2A)},
    NamedKey{"rshift", plain(0x36)},     NamedKey{"up", grey(0x48)},
    NamedKey{"down", grey(0x50)},        NamedKey{"left", grey(0x4B)},
    NamedKey{"right", grey(0x4D)},       NamedKey{"kp8", plain(0x48)},
    NamedKey{"kp2", plain(0x50)},        NamedKey{"kp4", plain(0x4B)},
    NamedKey{"kp6", plain(0x4D)},        NamedKey{"kpenter", grey(0x1C)},
    NamedKey{"f1", plain(0x3B)},         NamedKey{"f2", plain(0x3C)},
    NamedKey{"f3", plain(0x3D)},         NamedKey{"f4", plain(0x3E)},
    NamedKey{"f5", plain(0x3F)},         NamedKey{"f6", plain(0x40)},
    NamedKey{"f7", plain(0x41)},         NamedKey{"f8", plain(0x42)},
    NamedKey{"f9", plain(0x43)},         NamedKey{"f10", plain(0x44)},
    NamedKey{"f11", plain(0x57)},        NamedKey{"f12", plain(0x58)},
    NamedKey{"lctrl", plain(0x1D)},      NamedKey{"rctrl", grey(0x1D)},
    NamedKey{"lalt", plain(0x38)},       NamedKey{"ralt", grey(0x38)},
    NamedKey{"capslock", plain(0x3A)},   NamedKey{"numlock", plain(0x45)},
    NamedKey{"scrolllock", plain(0x46)}, NamedKey{"home", grey(0x47)},
    NamedKey{"end", grey(0x4F)},         NamedKey{"pgup", grey(0x49)},
    NamedKey{"pgdn", grey(0x51)},        NamedKey{"insert", grey(0x52)},
    NamedKey{"delete", grey(0x53)},      NamedKey{"kp7", plain(0x47)},
    NamedKey{"kp9", plain(0x49)},        NamedKey{"kp5", plain(0x4C)},
    NamedKey{"kp1", plain(0x4F)},        NamedKey{"kp3", plain(0x51)},
    NamedKey{"kp0", plain(0x52)},        NamedKey{"kpdot", plain(0x53)},
    NamedKey{"kpplus", plain(0x4E)},     NamedKey{"kpminus", plain(0x4A)},
    NamedKey{"kpstar", plain(0x37)},     NamedKey{"kpslash", grey(0x35)},
};

}  // namespace

// Words are tried first, then a single character against both characters of each typing key. The
// result carries no Shift state, so a and A give the same key; key_for_char tells them apart. An
// empty or unknown name gives nullopt.
std::optional<KeyCode> key_by_name(std::string_view name) {
    std::string lower(name);
    // std::tolower is undefined for negative values other than EOF, so bytes above 7Fh go in as
    // unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedKey& k : named_keys) {
        if (k.name == lower) return k.key;
    }
    if (lower.size() == 1) {
        for (const UsTypingKey& k : us_typing_keys) {
            if (k.plain == lower[0] || k.shifted == lower[0]) return plain(k.scan);
        }
    }
    return std::nullopt;
}

std::string key_name(KeyCode key) {
    for (const NamedKey& k : named_keys) {
        if (k.key == key) return std::string(k.name);
    }
    // The typing table holds make codes alone, so without this test a grey code that has no name
    // would borrow the character of the plain key with the same scan.
    if (!key.extended) {
        for (const UsTypingKey& k : us_typing_keys) {
            if (k.scan == key.scan) return std::string(1, k.plain);
        }
    }
    return {};
}

// Up gives E0h 48h on press and E0h C8h on release; Enter gives just 1Ch on press, with count 1.
// The prefix must come first, since the system keyboard handler applies it to the byte that
// follows.
KeyBytes key_bytes(KeyCode key, bool make) {
    KeyBytes out;
    if (key.extended) out.byte[out.count++] = 0xE0;
    out.byte[out.count++] = static_cast<uint8_t>(make ? key.scan : key.scan | 0x80);
    return out;
}

// Unlike key_by_name this is case-sensitive, since case decides Shift: a gives false, A gives true
// for the same key.
std::optional<TypedKey> key_for_char(char c) {
    if (c == ' ') return TypedKey{plain(0x39), false};
    if (c == '\t') return TypedKey{plain(0x0F), false};
    for (const UsTypingKey& k : us_typing_keys) {
        if (k.plain == c) return TypedKey{plain(k.scan), false};
        if (k.shifted == c) return TypedKey{plain(k.scan), true};
    }
    return std::nullopt;
}

// A repeat under way keeps its next time and its own interval, because only pressed() copies the
// new settings into them.
void Typematic::configure(bool on, uint32_t delay_ms, uint32_t interval_ms) {
    on_ = on;
    delay_ = delay_ms;
    // A zero interval would repeat without end at one instant.
    interval_ = std::max<uint32_t>(interval_ms, 1);
    if (!on_) key_.reset();
}

void Typematic::pressed(KeyCode key, uint64_t at_ms) {
    if (!on_) return;
    key_ = key;
    // With a press at 1000 and the default settings, repeats fall due at 1500, 1592 and 1684.
    next_ = at_ms + delay_;
    running_interval_ = interval_;
}

void Typematic::released(KeyCode key) {
    // Only the repeating key stops the repeat; letting go of another key held with it does not.
    if (key_ && *key_ == key) key_.reset();
}

std::optional<uint64_t> Typematic::next_repeat() const {
    if (!key_) return std::nullopt;
    return next_;
}

// Call only while next_repeat() has a value, since key_ is dereferenced unchecked. The following
// time counts from the due time, not from when the caller got here, so late calls cause no drift.
KeyCode Typematic::take_repeat() {
    next_ += running_interval_;
    return *key_;
}

}  // namespace platform
