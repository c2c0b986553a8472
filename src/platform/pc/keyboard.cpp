#include "platform/pc/keyboard.h"

#include <array>
#include <string_view>

#include "platform/pc/machine.h"
#include "platform/pc/us_layout.h"

namespace platform {

namespace {

constexpr uint8_t prefix_e0 = 0xE0;
constexpr uint8_t break_bit = 0x80;
constexpr uint8_t lshift = 0x2A, rshift = 0x36, caps_lock = 0x3A, enter = 0x1C;

// BIOS codes of the US layout (us_layout.h) by make code: unshifted and with Shift held; 0 stores
// nothing (modifiers, Num Lock, Scroll Lock, unknown codes).
struct KeyCodes {
    uint16_t normal = 0, shifted = 0;
};
using KeyTable = std::array<KeyCodes, 0x59>;

constexpr uint16_t bios_code(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

constexpr KeyTable make_key_table() {
    KeyTable t{};
    for (const UsTypingKey& k : us_typing_keys) {
        t[k.scan] = {bios_code(k.scan, static_cast<uint8_t>(k.plain)),
                     bios_code(k.scan, static_cast<uint8_t>(k.shifted))};
    }
    t[0x01] = {0x011B, 0x011B};  // Esc
    t[0x0E] = {0x0E08, 0x0E08};  // Backspace
    t[0x0F] = {0x0F09, 0x0F00};  // Tab, Shift+Tab
    t[0x1C] = {0x1C0D, 0x1C0D};  // Enter
    t[0x37] = {0x372A, 0x372A};  // keypad *
    t[0x39] = {0x3920, 0x3920};  // space
    for (uint8_t scan = 0x3B; scan <= 0x44; ++scan) {  // F1 ... F10, Shift+F1 ... F10 from 54h
        t[scan] = {bios_code(scan, 0), bios_code(static_cast<uint8_t>(scan + 0x19), 0)};
    }
    t[0x57] = {0x8500, 0x8700};  // F11
    t[0x58] = {0x8600, 0x8800};  // F12
    // The keypad with Num Lock off: cursor keys with character 00h; Shift gives the digits.
    constexpr std::string_view digits = "789-456+1230.";
    for (uint8_t i = 0; i < digits.size(); ++i) {
        const auto scan = static_cast<uint8_t>(0x47 + i);
        const auto ch = static_cast<uint8_t>(digits[i]);
        const bool sign = ch == '-' || ch == '+';
        t[scan] = {bios_code(scan, sign ? ch : 0), bios_code(scan, ch)};
    }
    return t;
}

constexpr KeyTable key_table = make_key_table();

// After E0h: the grey cursor block and the keypad's / and Enter. Everything else after the
// prefix (fake shifts, right Ctrl and Alt, Print Screen, unknown keys) stores nothing.
uint16_t grey_key(uint8_t scan) {
    switch (scan) {
    case enter:
        return 0xE00D;  // differs from the main Enter
    case 0x35:
    case 0x47: case 0x48: case 0x49:
    case 0x4B: case 0x4D:
    case 0x4F: case 0x50: case 0x51: case 0x52: case 0x53:
        return bios_code(scan, 0);
    default:
        return 0;
    }
}

bool is_letter_code(uint16_t code) {
    const auto ch = static_cast<uint8_t>(code & 0xFF);
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

}  // namespace

void Keyboard::send(uint8_t byte) {
    port60_ = byte;
    if (vector9_) {
        vector9_();
    }
}

void Keyboard::system_handler() {
    Keyboard& kb = pc().keyboard;
    kb.system_byte(kb.port60());
    kb.end_of_interrupt();
}

void Keyboard::system_byte(uint8_t byte) {
    if (byte == prefix_e0) {
        e0_ = true;
        return;
    }
    const bool grey = e0_;
    e0_ = false;
    if (byte & break_bit) {
        const auto scan = static_cast<uint8_t>(byte & ~break_bit);
        if (!grey && scan == lshift) lshift_ = false;
        if (!grey && scan == rshift) rshift_ = false;
        if (!grey && scan == caps_lock) caps_held_ = false;
        return;
    }
    if (grey) {
        if (const uint16_t code = grey_key(byte)) {
            push_key(code);
        }
        return;
    }
    switch (byte) {
    case lshift:
        lshift_ = true;
        return;
    case rshift:
        rshift_ = true;
        return;
    case caps_lock:
        if (!caps_held_) {
            caps_ = !caps_;
            caps_held_ = true;
        }
        return;
    default:
        break;
    }
    if (byte >= key_table.size()) {
        return;
    }
    const KeyCodes& codes = key_table[byte];
    bool shift = lshift_ || rshift_;
    if (caps_ && is_letter_code(codes.normal)) {
        shift = !shift;  // Caps Lock turns letters only, and Shift turns them back
    }
    if (const uint16_t code = shift ? codes.shifted : codes.normal) {
        push_key(code);
    }
}

void Keyboard::push_key(uint16_t code) {
    if (buffer_.size() < buffer_size) {
        buffer_.push_back(code);
    }
}

bool Keyboard::key_waiting() {
    machine_.backend().poll(InputPoint::key_test);
    return !buffer_.empty();
}

uint16_t Keyboard::read_key() {
    while (buffer_.empty()) {
        machine_.backend().block(InputPoint::key_read);
    }
    const uint16_t code = buffer_.front();
    buffer_.pop_front();
    return code;
}

}  // namespace platform
