#include "platform/sdl/scancodes.h"

#include <array>

namespace platform::sdl {

namespace {

struct Entry {
    SDL_Scancode scancode;
    uint8_t scan;
    bool extended;
};

// The keys of a 101-key PC keyboard, each of which a recording can name. Print Screen and Pause
// send sequences of their own and are left out; the game reads neither.
constexpr std::array table{
    Entry{SDL_SCANCODE_ESCAPE, 0x01, false},
    Entry{SDL_SCANCODE_1, 0x02, false},
    Entry{SDL_SCANCODE_2, 0x03, false},
    Entry{SDL_SCANCODE_3, 0x04, false},
    Entry{SDL_SCANCODE_4, 0x05, false},
    Entry{SDL_SCANCODE_5, 0x06, false},
    Entry{SDL_SCANCODE_6, 0x07, false},
    Entry{SDL_SCANCODE_7, 0x08, false},
    Entry{SDL_SCANCODE_8, 0x09, false},
    Entry{SDL_SCANCODE_9, 0x0A, false},
    Entry{SDL_SCANCODE_0, 0x0B, false},
    Entry{SDL_SCANCODE_MINUS, 0x0C, false},
    Entry{SDL_SCANCODE_EQUALS, 0x0D, false},
    Entry{SDL_SCANCODE_BACKSPACE, 0x0E, false},
    Entry{SDL_SCANCODE_TAB, 0x0F, false},
    Entry{SDL_SCANCODE_Q, 0x10, false},
    Entry{SDL_SCANCODE_W, 0x11, false},
    Entry{SDL_SCANCODE_E, 0x12, false},
    Entry{SDL_SCANCODE_R, 0x13, false},
    Entry{SDL_SCANCODE_T, 0x14, false},
    Entry{SDL_SCANCODE_Y, 0x15, false},
    Entry{SDL_SCANCODE_U, 0x16, false},
    Entry{SDL_SCANCODE_I, 0x17, false},
    Entry{SDL_SCANCODE_O, 0x18, false},
    Entry{SDL_SCANCODE_P, 0x19, false},
    Entry{SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    Entry{SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    Entry{SDL_SCANCODE_RETURN, 0x1C, false},
    Entry{SDL_SCANCODE_LCTRL, 0x1D, false},
    Entry{SDL_SCANCODE_A, 0x1E, false},
    Entry{SDL_SCANCODE_S, 0x1F, false},
    Entry{SDL_SCANCODE_D, 0x20, false},
    Entry{SDL_SCANCODE_F, 0x21, false},
    Entry{SDL_SCANCODE_G, 0x22, false},
    Entry{SDL_SCANCODE_H, 0x23, false},
    Entry{SDL_SCANCODE_J, 0x24, false},
    Entry{SDL_SCANCODE_K, 0x25, false},
    Entry{SDL_SCANCODE_L, 0x26, false},
    Entry{SDL_SCANCODE_SEMICOLON, 0x27, false},
    Entry{SDL_SCANCODE_APOSTROPHE, 0x28, false},
    Entry{SDL_SCANCODE_GRAVE, 0x29, false},
    Entry{SDL_SCANCODE_LSHIFT, 0x2A, false},
    Entry{SDL_SCANCODE_BACKSLASH, 0x2B, false},
    Entry{SDL_SCANCODE_NONUSHASH, 0x2B, false},
    Entry{SDL_SCANCODE_Z, 0x2C, false},
    Entry{SDL_SCANCODE_X, 0x2D, false},
    Entry{SDL_SCANCODE_C, 0x2E, false},
    Entry{SDL_SCANCODE_V, 0x2F, false},
    Entry{SDL_SCANCODE_B, 0x30, false},
    Entry{SDL_SCANCODE_N, 0x31, false},
    Entry{SDL_SCANCODE_M, 0x32, false},
    Entry{SDL_SCANCODE_COMMA, 0x33, false},
    Entry{SDL_SCANCODE_PERIOD, 0x34, false},
    Entry{SDL_SCANCODE_SLASH, 0x35, false},
    Entry{SDL_SCANCODE_RSHIFT, 0x36, false},
    Entry{SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    Entry{SDL_SCANCODE_LALT, 0x38, false},
    Entry{SDL_SCANCODE_SPACE, 0x39, false},
    Entry{SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    Entry{SDL_SCANCODE_F1, 0x3B, false},
    Entry{SDL_SCANCODE_F2, 0x3C, false},
    Entry{SDL_SCANCODE_F3, 0x3D, false},
    Entry{SDL_SCANCODE_F4, 0x3E, false},
    Entry{SDL_SCANCODE_F5, 0x3F, false},
    Entry{SDL_SCANCODE_F6, 0x40, false},
    Entry{SDL_SCANCODE_F7, 0x41, false},
    Entry{SDL_SCANCODE_F8, 0x42, false},
    Entry{SDL_SCANCODE_F9, 0x43, false},
    Entry{SDL_SCANCODE_F10, 0x44, false},
    Entry{SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    Entry{SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    Entry{SDL_SCANCODE_KP_7, 0x47, false},
    Entry{SDL_SCANCODE_KP_8, 0x48, false},
    Entry{SDL_SCANCODE_KP_9, 0x49, false},
    Entry{SDL_SCANCODE_KP_MINUS, 0x4A, false},
    Entry{SDL_SCANCODE_KP_4, 0x4B, false},
    Entry{SDL_SCANCODE_KP_5, 0x4C, false},
    Entry{SDL_SCANCODE_KP_6, 0x4D, false},
    Entry{SDL_SCANCODE_KP_PLUS, 0x4E, false},
    Entry{SDL_SCANCODE_KP_1, 0x4F, false},
    Entry{SDL_SCANCODE_KP_2, 0x50, false},
    Entry{SDL_SCANCODE_KP_3, 0x51, false},
    Entry{SDL_SCANCODE_KP_0, 0x52, false},
    Entry{SDL_SCANCODE_KP_PERIOD, 0x53, false},
    Entry{SDL_SCANCODE_F11, 0x57, false},
    Entry{SDL_SCANCODE_F12, 0x58, false},
    Entry{SDL_SCANCODE_KP_ENTER, 0x1C, true},
    Entry{SDL_SCANCODE_RCTRL, 0x1D, true},
    Entry{SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    Entry{SDL_SCANCODE_RALT, 0x38, true},
    Entry{SDL_SCANCODE_HOME, 0x47, true},
    Entry{SDL_SCANCODE_UP, 0x48, true},
    Entry{SDL_SCANCODE_PAGEUP, 0x49, true},
    Entry{SDL_SCANCODE_LEFT, 0x4B, true},
    Entry{SDL_SCANCODE_RIGHT, 0x4D, true},
    Entry{SDL_SCANCODE_END, 0x4F, true},
    Entry{SDL_SCANCODE_DOWN, 0x50, true},
    Entry{SDL_SCANCODE_PAGEDOWN, 0x51, true},
    Entry{SDL_SCANCODE_INSERT, 0x52, true},
    Entry{SDL_SCANCODE_DELETE, 0x53, true},
};

}  // namespace

std::optional<KeyCode> pc_key(SDL_Scancode scancode) {
    for (const Entry& e : table) {
        if (e.scancode == scancode) {
            return KeyCode{e.scan, e.extended};
        }
    }
    return std::nullopt;
}

std::optional<KeyCode> pc_key(const SDL_Keysym& keysym) {
    // Key symbols below SDLK_SCANCODE_MASK are the characters the keys type (the number row is
    // always its digits, as SDL gives it on every layout).
    if (keysym.sym > 0 && (keysym.sym & SDLK_SCANCODE_MASK) == 0) {
        if (auto typed = key_typing(static_cast<char32_t>(keysym.sym))) {
            return typed;
        }
    }
    return pc_key(keysym.scancode);
}

}  // namespace platform::sdl
