// The window's keys as the host key events of the one key rule (host_keys.h). SDL's scancodes name
// places on the keyboard (they are USB usages); what a key types with the modifiers held comes as
// the text of the SDL_TEXTINPUT event that follows its SDL_KEYDOWN.
#pragma once
#include <SDL.h>

#include <string_view>

#include "platform/host/host_keys.h"

namespace platform::sdl {

// A key going down, with the text it typed ("" for none). The right Alt is AltGr: on the layouts
// that have one it types, and on the others it types what the key types alone.
HostKeyEvent window_key_event(const SDL_Keysym& keysym, std::string_view text);

}  // namespace platform::sdl
