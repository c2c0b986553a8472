#include "platform/host/host_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "platform/pc/us_layout.h"

namespace platform {

namespace {

struct PlaceKey {
    uint16_t usage;
    const char* code;  // empty: no KeyboardEvent.code of its own
    KeyCode key;
};

// The keys of a 101-key PC keyboard, each of which a recording can name. Print Screen and Pause
// send sequences of their own and are left out; the game reads neither. The key left of Enter
// on an ISO keyboard (usage 50) is the backslash key, as KeyboardEvent.code counts it too.
constexpr std::array table{
    PlaceKey{41, "Escape", {0x01, false}},
    PlaceKey{30, "Digit1", {0x02, false}},
    PlaceKey{31, "Digit2", {0x03, false}},
    PlaceKey{32, "Digit3", {0x04, false}},
    PlaceKey{33, "Digit4", {0x05, false}},
    PlaceKey{34, "Digit5", {0x06, false}},
    PlaceKey{35, "Digit6", {0x07, false}},
    PlaceKey{36, "Digit7", {0x08, false}},
    PlaceKey{37, "Digit8", {0x09, false}},
    PlaceKey{38, "Digit9", {0x0A, false}},
    PlaceKey{39, "Digit0", {0x0B, false}},
    PlaceKey{45, "Minus", {0x0C, false}},
    PlaceKey{46, "Equal", {0x0D, false}},
    PlaceKey{42, "Backspace", {0x0E, false}},
    PlaceKey{43, "Tab", {0x0F, false}},
    PlaceKey{20, "KeyQ", {0x10, false}},
    PlaceKey{26, "KeyW", {0x11, false}},
    PlaceKey{8, "KeyE", {0x12, false}},
    PlaceKey{21, "KeyR", {0x13, false}},
    PlaceKey{23, "KeyT", {0x14, false}},
    PlaceKey{28, "KeyY", {0x15, false}},
    PlaceKey{24, "KeyU", {0x16, false}},
    PlaceKey{12, "KeyI", {0x17, false}},
    PlaceKey{18, "KeyO", {0x18, false}},
    PlaceKey{19, "KeyP", {0x19, false}},
    PlaceKey{47, "BracketLeft", {0x1A, false}},
    PlaceKey{48, "BracketRight", {0x1B, false}},
    PlaceKey{40, "Enter", {0x1C, false}},
    PlaceKey{224, "ControlLeft", {0x1D, false}},
    PlaceKey{4, "KeyA", {0x1E, false}},
    PlaceKey{22, "KeyS", {0x1F, false}},
    PlaceKey{7, "KeyD", {0x20, false}},
    PlaceKey{9, "KeyF", {0x21, false}},
    PlaceKey{10, "KeyG", {0x22, false}},
    PlaceKey{11, "KeyH", {0x23, false}},
    PlaceKey{13, "KeyJ", {0x24, false}},
    PlaceKey{14, "KeyK", {0x25, false}},
    PlaceKey{15, "KeyL", {0x26, false}},
    PlaceKey{51, "Semicolon", {0x27, false}},
    PlaceKey{52, "Quote", {0x28, false}},
    PlaceKey{53, "Backquote", {0x29, false}},
    PlaceKey{225, "ShiftLeft", {0x2A, false}},
    PlaceKey{49, "Backslash", {0x2B, false}},
    PlaceKey{50, "", {0x2B, false}},
    PlaceKey{29, "KeyZ", {0x2C, false}},
    PlaceKey{27, "KeyX", {0x2D, false}},
    PlaceKey{6, "KeyC", {0x2E, false}},
    PlaceKey{25, "KeyV", {0x2F, false}},
    PlaceKey{5, "KeyB", {0x30, false}},
    PlaceKey{17, "KeyN", {0x31, false}},
    PlaceKey{16, "KeyM", {0x32, false}},
    PlaceKey{54, "Comma", {0x33, false}},
    PlaceKey{55, "Period", {0x34, false}},
    PlaceKey{56, "Slash", {0x35, false}},
    PlaceKey{229, "ShiftRight", {0x36, false}},
    PlaceKey{85, "NumpadMultiply", {0x37, false}},
    PlaceKey{226, "AltLeft", {0x38, false}},
    PlaceKey{44, "Space", {0x39, false}},
    PlaceKey{57, "CapsLock", {0x3A, false}},
    PlaceKey{58, "F1", {0x3B, false}},
    PlaceKey{59, "F2", {0x3C, false}},
    PlaceKey{60, "F3", {0x3D, false}},
    PlaceKey{61, "F4", {0x3E, false}},
    PlaceKey{62, "F5", {0x3F, false}},
    PlaceKey{63, "F6", {0x40, false}},
    PlaceKey{64, "F7", {0x41, false}},
    PlaceKey{65, "F8", {0x42, false}},
    PlaceKey{66, "F9", {0x43, false}},
    PlaceKey{67, "F10", {0x44, false}},
    PlaceKey{83, "NumLock", {0x45, false}},
    PlaceKey{71, "ScrollLock", {0x46, false}},
    PlaceKey{95, "Numpad7", {0x47, false}},
    PlaceKey{96, "Numpad8", {0x48, false}},
    PlaceKey{97, "Numpad9", {0x49, false}},
    PlaceKey{86, "NumpadSubtract", {0x4A, false}},
    PlaceKey{92, "Numpad4", {0x4B, false}},
    PlaceKey{93, "Numpad5", {0x4C, false}},
    PlaceKey{94, "Numpad6", {0x4D, false}},
    PlaceKey{87, "NumpadAdd", {0x4E, false}},
    PlaceKey{89, "Numpad1", {0x4F, false}},
    PlaceKey{90, "Numpad2", {0x50, false}},
    PlaceKey{91, "Numpad3", {0x51, false}},
    PlaceKey{98, "Numpad0", {0x52, false}},
    PlaceKey{99, "NumpadDecimal", {0x53, false}},
    PlaceKey{68, "F11", {0x57, false}},
    PlaceKey{69, "F12", {0x58, false}},
    PlaceKey{88, "NumpadEnter", {0x1C, true}},
    PlaceKey{228, "ControlRight", {0x1D, true}},
    PlaceKey{84, "NumpadDivide", {0x35, true}},
    PlaceKey{230, "AltRight", {0x38, true}},
    PlaceKey{74, "Home", {0x47, true}},
    PlaceKey{82, "ArrowUp", {0x48, true}},
    PlaceKey{75, "PageUp", {0x49, true}},
    PlaceKey{80, "ArrowLeft", {0x4B, true}},
    PlaceKey{79, "ArrowRight", {0x4D, true}},
    PlaceKey{77, "End", {0x4F, true}},
    PlaceKey{81, "ArrowDown", {0x50, true}},
    PlaceKey{78, "PageDown", {0x51, true}},
    PlaceKey{73, "Insert", {0x52, true}},
    PlaceKey{76, "Delete", {0x53, true}},
};

}  // namespace

std::optional<KeyCode> pc_key_at_usage(unsigned usb_usage) {
    for (const PlaceKey& k : table) {
        if (k.usage == usb_usage) return k.key;
    }
    return std::nullopt;
}

std::optional<KeyCode> pc_key_at_code(std::string_view dom_code) {
    if (dom_code.empty()) return std::nullopt;
    for (const PlaceKey& k : table) {
        if (dom_code == k.code) return k.key;
    }
    return std::nullopt;
}

unsigned usage_at_code(std::string_view dom_code) {
    if (dom_code.empty()) return 0;
    for (const PlaceKey& k : table) {
        if (dom_code == k.code) return k.usage;
    }
    return 0;
}

namespace {

// The keys that type a character on the US layout; only at these places (or at a place the PC has
// no key for) is the character a key types looked at.
bool typing_key(KeyCode key) {
    return !key.extended && std::any_of(us_typing_keys.begin(), us_typing_keys.end(),
                                        [&](const UsTypingKey& k) { return k.scan == key.scan; });
}

bool number_row(KeyCode key) { return !key.extended && key.scan >= 0x02 && key.scan <= 0x0B; }

// The US key of the character the key types, with the PC's Shift for it, where that character is
// the one the game gets.
std::optional<PcKeyPress> by_character(const HostKeyEvent& e) {
    if (e.command || (e.place && !typing_key(*e.place)) || e.text.size() != 1) return std::nullopt;
    const char c = e.text[0];
    const auto byte = static_cast<unsigned char>(c);
    const std::optional<TypedKey> typed = key_for_char(c);
    if (!typed || c == ' ') return std::nullopt;
    // Without Shift or AltGr the number row types its digits, or the signs of the US number row's
    // own sign keys: a layout with its digits on the shifted level (AZERTY) still gives the menus
    // their digits.
    if (e.place && number_row(*e.place) && !e.shift && !e.altgr && !std::isdigit(byte) &&
        !std::strchr("-_=+", c)) {
        return std::nullopt;
    }
    // A capital is the PC's own Shift or Caps Lock, as the host's were passed on.
    if (std::isalpha(byte)) return PcKeyPress{typed->key};
    return PcKeyPress{typed->key, typed->shift ? PcKeyPress::Shift::down : PcKeyPress::Shift::up};
}

}  // namespace

std::optional<PcKeyPress> pc_key_for(const HostKeyEvent& event) {
    if (auto typed = by_character(event)) return typed;
    if (!event.place) return std::nullopt;
    return PcKeyPress{*event.place};
}

HostKeyEvent page_key_event(std::string_view code, std::string_view key, bool shift, bool ctrl,
                            bool alt, bool meta) {
    HostKeyEvent e;
    e.place = pc_key_at_code(code);
    e.text = key;
    e.shift = shift;
    // Ctrl with Alt is how some systems report AltGr, which types.
    e.altgr = ctrl && alt;
    e.command = meta || (ctrl != alt);
    return e;
}

}  // namespace platform
