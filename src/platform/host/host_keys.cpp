#include "platform/host/host_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "platform/pc/us_layout.h"

namespace platform {

namespace {

struct HostKey {
    uint16_t usage;
    const char* code;  // empty: no KeyboardEvent.code of its own
    KeyCode key;
};

// The keys of a 101-key PC keyboard, each of which a recording can name. Print Screen and Pause
// send sequences of their own and are left out; the game reads neither. The key left of Enter
// on an ISO keyboard (usage 50) is the backslash key, as KeyboardEvent.code counts it too.
constexpr std::array table{
    HostKey{41, "Escape", {0x01, false}},
    HostKey{30, "Digit1", {0x02, false}},
    HostKey{31, "Digit2", {0x03, false}},
    HostKey{32, "Digit3", {0x04, false}},
    HostKey{33, "Digit4", {0x05, false}},
    HostKey{34, "Digit5", {0x06, false}},
    HostKey{35, "Digit6", {0x07, false}},
    HostKey{36, "Digit7", {0x08, false}},
    HostKey{37, "Digit8", {0x09, false}},
    HostKey{38, "Digit9", {0x0A, false}},
    HostKey{39, "Digit0", {0x0B, false}},
    HostKey{45, "Minus", {0x0C, false}},
    HostKey{46, "Equal", {0x0D, false}},
    HostKey{42, "Backspace", {0x0E, false}},
    HostKey{43, "Tab", {0x0F, false}},
    HostKey{20, "KeyQ", {0x10, false}},
    HostKey{26, "KeyW", {0x11, false}},
    HostKey{8, "KeyE", {0x12, false}},
    HostKey{21, "KeyR", {0x13, false}},
    HostKey{23, "KeyT", {0x14, false}},
    HostKey{28, "KeyY", {0x15, false}},
    HostKey{24, "KeyU", {0x16, false}},
    HostKey{12, "KeyI", {0x17, false}},
    HostKey{18, "KeyO", {0x18, false}},
    HostKey{19, "KeyP", {0x19, false}},
    HostKey{47, "BracketLeft", {0x1A, false}},
    HostKey{48, "BracketRight", {0x1B, false}},
    HostKey{40, "Enter", {0x1C, false}},
    HostKey{224, "ControlLeft", {0x1D, false}},
    HostKey{4, "KeyA", {0x1E, false}},
    HostKey{22, "KeyS", {0x1F, false}},
    HostKey{7, "KeyD", {0x20, false}},
    HostKey{9, "KeyF", {0x21, false}},
    HostKey{10, "KeyG", {0x22, false}},
    HostKey{11, "KeyH", {0x23, false}},
    HostKey{13, "KeyJ", {0x24, false}},
    HostKey{14, "KeyK", {0x25, false}},
    HostKey{15, "KeyL", {0x26, false}},
    HostKey{51, "Semicolon", {0x27, false}},
    HostKey{52, "Quote", {0x28, false}},
    HostKey{53, "Backquote", {0x29, false}},
    HostKey{225, "ShiftLeft", {0x2A, false}},
    HostKey{49, "Backslash", {0x2B, false}},
    HostKey{50, "", {0x2B, false}},
    HostKey{29, "KeyZ", {0x2C, false}},
    HostKey{27, "KeyX", {0x2D, false}},
    HostKey{6, "KeyC", {0x2E, false}},
    HostKey{25, "KeyV", {0x2F, false}},
    HostKey{5, "KeyB", {0x30, false}},
    HostKey{17, "KeyN", {0x31, false}},
    HostKey{16, "KeyM", {0x32, false}},
    HostKey{54, "Comma", {0x33, false}},
    HostKey{55, "Period", {0x34, false}},
    HostKey{56, "Slash", {0x35, false}},
    HostKey{229, "ShiftRight", {0x36, false}},
    HostKey{85, "NumpadMultiply", {0x37, false}},
    HostKey{226, "AltLeft", {0x38, false}},
    HostKey{44, "Space", {0x39, false}},
    HostKey{57, "CapsLock", {0x3A, false}},
    HostKey{58, "F1", {0x3B, false}},
    HostKey{59, "F2", {0x3C, false}},
    HostKey{60, "F3", {0x3D, false}},
    HostKey{61, "F4", {0x3E, false}},
    HostKey{62, "F5", {0x3F, false}},
    HostKey{63, "F6", {0x40, false}},
    HostKey{64, "F7", {0x41, false}},
    HostKey{65, "F8", {0x42, false}},
    HostKey{66, "F9", {0x43, false}},
    HostKey{67, "F10", {0x44, false}},
    HostKey{83, "NumLock", {0x45, false}},
    HostKey{71, "ScrollLock", {0x46, false}},
    HostKey{95, "Numpad7", {0x47, false}},
    HostKey{96, "Numpad8", {0x48, false}},
    HostKey{97, "Numpad9", {0x49, false}},
    HostKey{86, "NumpadSubtract", {0x4A, false}},
    HostKey{92, "Numpad4", {0x4B, false}},
    HostKey{93, "Numpad5", {0x4C, false}},
    HostKey{94, "Numpad6", {0x4D, false}},
    HostKey{87, "NumpadAdd", {0x4E, false}},
    HostKey{89, "Numpad1", {0x4F, false}},
    HostKey{90, "Numpad2", {0x50, false}},
    HostKey{91, "Numpad3", {0x51, false}},
    HostKey{98, "Numpad0", {0x52, false}},
    HostKey{99, "NumpadDecimal", {0x53, false}},
    HostKey{68, "F11", {0x57, false}},
    HostKey{69, "F12", {0x58, false}},
    HostKey{88, "NumpadEnter", {0x1C, true}},
    HostKey{228, "ControlRight", {0x1D, true}},
    HostKey{84, "NumpadDivide", {0x35, true}},
    HostKey{230, "AltRight", {0x38, true}},
    HostKey{74, "Home", {0x47, true}},
    HostKey{82, "ArrowUp", {0x48, true}},
    HostKey{75, "PageUp", {0x49, true}},
    HostKey{80, "ArrowLeft", {0x4B, true}},
    HostKey{79, "ArrowRight", {0x4D, true}},
    HostKey{77, "End", {0x4F, true}},
    HostKey{81, "ArrowDown", {0x50, true}},
    HostKey{78, "PageDown", {0x51, true}},
    HostKey{73, "Insert", {0x52, true}},
    HostKey{76, "Delete", {0x53, true}},
};

}  // namespace

std::optional<KeyCode> pc_key_at_usage(unsigned usb_usage) {
    for (const HostKey& k : table) {
        if (k.usage == usb_usage) return k.key;
    }
    return std::nullopt;
}

namespace {

const HostKey* key_at_code(std::string_view dom_code) {
    if (dom_code.empty()) return nullptr;
    for (const HostKey& k : table) {
        if (dom_code == k.code) return &k;
    }
    return nullptr;
}

}  // namespace

std::optional<KeyCode> pc_key_at_code(std::string_view dom_code) {
    if (const HostKey* k = key_at_code(dom_code)) return k->key;
    return std::nullopt;
}

unsigned usage_at_code(std::string_view dom_code) {
    const HostKey* k = key_at_code(dom_code);
    return k ? k->usage : 0;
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
    if (!typed || !std::isgraph(byte)) return std::nullopt;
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
