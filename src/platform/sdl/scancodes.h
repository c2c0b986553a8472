// The keys of the host keyboard as the keys of a PC keyboard. SDL's scancodes name places on the
// keyboard, its key symbols what the host's layout makes of them: a key that types a character
// is the US key that types the same one (keys.h, key_typing), any other key keeps its place.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/keys.h"

namespace platform::sdl {

// The scan-code set 1 key at that place, if a PC keyboard has one.
std::optional<KeyCode> pc_key(SDL_Scancode scancode);

// The PC key the game is given for a host key: by the character it types on the host's layout
// (its key symbol, the character it types without Shift), else by its place.
std::optional<KeyCode> pc_key(const SDL_Keysym& keysym);

}  // namespace platform::sdl
