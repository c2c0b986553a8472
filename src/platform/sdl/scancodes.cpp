#include "platform/sdl/scancodes.h"

namespace platform::sdl {

HostKeyEvent window_key_event(const SDL_Keysym& keysym, std::string_view text) {
    HostKeyEvent e;
    e.place = pc_key_at_usage(keysym.scancode);
    e.text = text;
    e.shift = (keysym.mod & KMOD_SHIFT) != 0;
    e.altgr = (keysym.mod & (KMOD_RALT | KMOD_MODE)) != 0;
    // Some systems report AltGr as Ctrl with the right Alt.
    e.command = (keysym.mod & (KMOD_LALT | KMOD_GUI)) != 0 ||
                ((keysym.mod & KMOD_CTRL) != 0 && !e.altgr);
    return e;
}

}  // namespace platform::sdl
