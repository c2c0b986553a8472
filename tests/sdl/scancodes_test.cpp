// The window's keys as the PC keys the game reads: by the character the player's layout types,
// or by their place.
#include <gtest/gtest.h>

#include "platform/sdl/scancodes.h"

// A key that types a character is the US key that types it; any other keeps its place. The
// scancodes are the places, the symbols what a French (AZERTY) or German (QWERTZ) layout types.
TEST(Scancodes, KeysThatTypeACharacterAreTheUsKeyOfThatCharacter) {
    const struct {
        const char* what;
        SDL_Scancode place;
        SDL_Keycode sym;
        const char* pc;
    } cases[] = {
        {"French a, at the US q", SDL_SCANCODE_Q, 'a', "a"},
        {"French q, at the US a", SDL_SCANCODE_A, 'q', "q"},
        {"French z, at the US w", SDL_SCANCODE_W, 'z', "z"},
        {"French w, at the US z", SDL_SCANCODE_Z, 'w', "w"},
        {"French m, at the US ;", SDL_SCANCODE_SEMICOLON, 'm', "m"},
        {"French comma, at the US m", SDL_SCANCODE_M, ',', ","},
        {"French =, where the US has it", SDL_SCANCODE_EQUALS, '=', "="},
        {"German z, at the US y", SDL_SCANCODE_Y, 'z', "z"},
        {"German y, at the US z", SDL_SCANCODE_Z, 'y', "y"},
        {"German -, at the US /", SDL_SCANCODE_SLASH, '-', "-"},
        {"a digit of the number row", SDL_SCANCODE_1, '1', "1"},
        {"space", SDL_SCANCODE_SPACE, ' ', "space"},
        {"US keys on a US layout", SDL_SCANCODE_LEFTBRACKET, '[', "["},
        // No US key types these without Shift, or at all: they keep their place.
        {"French colon, at the US .", SDL_SCANCODE_PERIOD, ':', "."},
        {"French !, at the US /", SDL_SCANCODE_SLASH, '!', "/"},
        {"German sharp s, at the US -", SDL_SCANCODE_MINUS, 0xDF, "-"},
        {"German u umlaut, at the US [", SDL_SCANCODE_LEFTBRACKET, 0xFC, "["},
        // Keys without a character keep their place.
        {"grey up", SDL_SCANCODE_UP, SDLK_UP, "up"},
        {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, "kp8"},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "kpenter"},
        {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, "enter"},
        {"esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "esc"},
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "backspace"},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, "tab"},
        {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, "delete"},
        {"f1", SDL_SCANCODE_F1, SDLK_F1, "f1"},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, "lshift"},
        {"no symbol known", SDL_SCANCODE_K, SDLK_UNKNOWN, "k"},
    };
    for (const auto& c : cases) {
        SDL_Keysym keysym{};
        keysym.scancode = c.place;
        keysym.sym = c.sym;
        EXPECT_EQ(platform::sdl::pc_key(keysym), platform::key_by_name(c.pc)) << c.what;
    }
}
