// The keys of the host keyboard as the keys of a PC keyboard: SDL's scancodes name places on the
// keyboard, so the US layout of those places is used whatever the host's own layout is.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/keys.h"

namespace platform::sdl {

// The scan-code set 1 key at that place, if a PC keyboard has one.
std::optional<KeyCode> pc_key(SDL_Scancode scancode);

}  // namespace platform::sdl
