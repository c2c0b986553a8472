// The window's keys as the PC keys the game reads: the one key rule's table, as SDL tells the
// rows' keys (a scancode and its modifiers, the text of the SDL_TEXTINPUT behind it).
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/scancodes.h"
#include "support/host_key_cases.h"

TEST(Scancodes, FollowTheKeyRuleTable) {
    for (const vtest::HostKeyCase& c : vtest::host_key_cases) {
        SDL_Keysym keysym{};
        keysym.scancode = static_cast<SDL_Scancode>(platform::usage_at_code(c.code));
        keysym.mod = static_cast<Uint16>(((c.mods & vtest::shift) ? KMOD_LSHIFT : 0) |
                                         ((c.mods & vtest::altgr) ? KMOD_RALT : 0) |
                                         ((c.mods & vtest::ctrl) ? KMOD_LCTRL : 0));
        // SDL sends no text for a key with a name, a dead key, or a key pressed with Ctrl.
        const std::string text = vtest::is_key_name(c.key) || (c.mods & vtest::ctrl) ? "" : c.key;
        vtest::expect_played(c, platform::sdl::window_key_event(keysym, text));
    }
}

// Some systems report AltGr as the left Ctrl with the right Alt: it types, as AltGr does.
TEST(Scancodes, CtrlWithTheRightAltIsAltGr) {
    SDL_Keysym keysym{};
    keysym.scancode = SDL_SCANCODE_Q;
    keysym.mod = KMOD_LCTRL | KMOD_RALT;
    EXPECT_EQ(platform::pc_key_for(platform::sdl::window_key_event(keysym, "@")),
              (platform::PcKeyPress{*platform::key_by_name("2"),
                                    platform::PcKeyPress::Shift::down}));
    keysym.mod = KMOD_LALT;
    EXPECT_EQ(platform::pc_key_for(platform::sdl::window_key_event(keysym, "a")),
              platform::PcKeyPress{*platform::key_by_name("q")})
        << "the left Alt: a shortcut, by place";
}
