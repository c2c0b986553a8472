#include "platform/sdl/scancodes.h"

#include "platform/host/host_keys.h"

namespace platform::sdl {

std::optional<KeyCode> pc_key(const SDL_Keysym& keysym) {
    // Key symbols below SDLK_SCANCODE_MASK are the characters the keys type (the number row is
    // always its digits, as SDL gives it on every layout).
    if (keysym.sym > 0 && (keysym.sym & SDLK_SCANCODE_MASK) == 0) {
        if (auto typed = key_typing(static_cast<char32_t>(keysym.sym))) return typed;
    }
    return pc_key_at_usage(keysym.scancode);
}

}  // namespace platform::sdl
