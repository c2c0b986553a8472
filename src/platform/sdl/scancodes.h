// The keys of the host keyboard as the keys of a PC keyboard. SDL's scancodes name places on the
// keyboard (they are USB usages: host_keys.h), its key symbols what the host's layout makes of
// them: a key that types a character is the US key that types the same one (keys.h, key_typing),
// any other key keeps its place.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/pc/keys.h"

namespace platform::sdl {

// The PC key the game is given for a host key: by the character it types without Shift on the
// host's layout (its key symbol), else by its place.
std::optional<KeyCode> pc_key(const SDL_Keysym& keysym);

}  // namespace platform::sdl
