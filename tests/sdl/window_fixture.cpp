/*
 * Drives a window backend with made-up SDL events and collects the bytes that come out at the
 * keyboard interrupt. open() builds the backend on the test's machine, attaches it and empties
 * SDL's queue, so events must be pushed after it. The event helpers only queue; nothing reaches
 * the machine until the backend gets to an input point, such as a wait. Once log_bytes() has put
 * log_byte on the keyboard vector, each byte goes into one list shared by all machines, which
 * take_bytes() hands over and empties.
 */
#include "window_fixture.h"

#include <cstdlib>
#include <utility>

namespace vtest {

namespace {

std::vector<uint8_t> logged;

// A plain function with no argument, so it finds its machine through platform::pc() and its list
// in a file variable. Like any keyboard handler it reads the port first and then signals the end
// of the interrupt, so that further bytes can come.
void log_byte() {
    logged.push_back(platform::pc().keyboard.port60());
    platform::pc().keyboard.end_of_interrupt();
}

}  // namespace

WindowTest::WindowTest() {
    // No window on the developer's screen, and the same driver everywhere.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The list outlives each test, so bytes the last one did not take are dropped here.
    logged.clear();
}

// The backend owns the window, so it goes before SDL shuts down, and while the base class's part
// of the fixture still exists.
WindowTest::~WindowTest() {
    backend_.reset();
    SDL_Quit();
}

platform::Backend& WindowTest::open(const platform::WindowOptions& options,
                                     platform::LiveSession session) {
    backend_ = platform::make_window_backend(machine(), options, std::move(session));
    machine().attach(*backend_);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own opening events
    return *backend_;
}

platform::LiveSession WindowTest::recording(const char* path,
                                            platform::RepeatSettings repeat) {
    platform::LiveSession session;
    session.repeat = repeat;
    session.recorder = std::make_unique<platform::script::Recorder>(path);
    return session;
}

void WindowTest::log_bytes(platform::Machine& m) { m.keyboard.setvect(&log_byte); }

std::vector<uint8_t> WindowTest::take_bytes() {
    std::vector<uint8_t> out;
    out.swap(logged);
    return out;
}

// SDL_PushEvent does not update SDL's own keyboard state, so the modifiers must be given with each
// event. The text follows as a second event, cut to fit SDL's fixed field.
void WindowTest::key(SDL_Scancode scancode, bool down, Uint16 mod, Uint8 repeat,
                     const char* text) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    if (down && text) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
        SDL_PushEvent(&typed);
    }
}

void WindowTest::window_event(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

void WindowTest::motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void WindowTest::button(Uint8 which, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void WindowTest::quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// SDL numbers windows upwards from 1 and a window made anew gets a new number, so the first few
// are tried. Null if none is open.
SDL_Window* WindowTest::window() {
    for (Uint32 id = 1; id < 64; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace vtest
