// A window backend on SDL's offscreen driver, attached to a fresh machine, with the bytes that
// reach interrupt 9 logged; and synthetic host events to feed it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/window_backend.h"
#include "support/fixture.h"

namespace vtest {

// The window the tests open unless they say otherwise: 640 x 480.
inline constexpr platform::WindowOptions test_window{false, 2, false};

class WindowTest : public MachineTest {
public:
    // The bytes logged since the last call, from any machine.
    static std::vector<uint8_t> take_bytes();

protected:
    WindowTest();
    ~WindowTest() override;

    // Opens the window (once per test) with these options and attaches it.
    platform::Backend& open(const platform::WindowOptions& options = test_window,
                            platform::LiveSession session = {});
    // A session that records into `path`, with the keyboard's repeat as given.
    static platform::LiveSession recording(const char* path,
                                           platform::RepeatSettings repeat = {});
    platform::Backend& backend() { return *backend_; }
    // From now on the bytes sent to vector 9 are logged instead of reaching the BIOS.
    void log_bytes() { log_bytes(machine()); }
    static void log_bytes(platform::Machine& m);

    // A key down or up; a key going down that types `text` has its SDL_TEXTINPUT behind it.
    static void key(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE, Uint8 repeat = 0,
                    const char* text = nullptr);
    static void window_event(SDL_WindowEventID what);
    static void motion(int x, int y);
    static void button(Uint8 which, bool down, int x, int y);
    static void quit();
    // The test's window (the backend owns it).
    static SDL_Window* window();

private:
    std::unique_ptr<platform::Backend> backend_;
};

}  // namespace vtest
