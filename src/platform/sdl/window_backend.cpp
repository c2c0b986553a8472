// The window backend: shows the PC's screen in a window, turns the host's keyboard, mouse and game
// controllers into the PC's, and keeps real time. The program's clock, when input is handed over,
// when to wake and when to show the screen again, the script and the recording are the shared live
// backend's (live_backend.h); this file supplies the real clock, SDL's events, the picture and the
// sleeps.
//
// Within a program's wait the window sleeps on the steady clock, so a game frame lasts what it
// says, and is not woken by the system's events: what arrives meanwhile is taken at the wait's end,
// where it is handed over anyway (waking for it cost the idle editor, which waits 5 ms two hundred
// times a second, thousands of system calls a second). A program that idles (a blocking read, a
// polling loop with nothing new) sleeps on SDL's events, so an idle menu costs almost no CPU and a
// key still wakes it at once.
// Alt+Enter switches fullscreen and Print Screen or F12 saves the screen to a PNG, none of them
// seen by the PC, as on a PC, where Print Screen never reaches the keyboard buffer and the BIOS
// drops F12. Needs a display SDL can open; the tests use SDL's offscreen driver.
#include "platform/sdl/window_backend.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "platform/sdl/display.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/scancodes.h"
#include "platform/sdl/screenshot.h"
#include "platform/host/viewport.h"

namespace platform {

namespace {

using namespace platform::sdl;
using Clock = std::chrono::steady_clock;

constexpr double fine_sleep_ms = 2;  // the end of an idle sleep is slept finer than SDL_Delay

uint16_t button_bit(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

class WindowBackend final : public LiveBackend {
public:
    WindowBackend(Machine& machine, const WindowOptions& options, LiveSession session, KeptWindow kept)
        : LiveBackend(machine, std::move(session)),
          display_(DisplayOptions{options.fullscreen, options.scale, options.integer},
                   Size{kept.width, kept.height}),
          on_close_(std::move(kept.on_close)) {
        // What keys type comes as text events (on by default where no on-screen keyboard is).
        SDL_StartTextInput();
        // The first picture costs the renderer's start-up; the run's clock starts after it.
        present_if_due();
        start_ = Clock::now();
        pacing().clock_restarted();
    }
    ~WindowBackend() override {
        if (!on_close_) return;
        const Size size = display_.windowed_size();
        on_close_(WindowState{size.w, size.h, display_.fullscreen()});
    }

private:
    double real_ms() const override {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

    // Asking the system for its events costs a few system calls, and the editor reaches three
    // input points every 5 ms: it is asked at most once a millisecond.
    void take_events() override {
        const double now = real_ms();
        if (now - pumped_at_ >= 1) {
            SDL_PumpEvents();
            pumped_at_ = now;
        }
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            handle(event);
        }
        clear_title_note();
        // The close button: the run ends here, and a replay of the recording ends here too.
        if (quit_) end_run();
    }

    // SDL waits for events in whole milliseconds; the last of them is slept finer.
    void sleep_on_events(double real) override {
        const double now = real_ms();
        if (real - now < fine_sleep_ms) return sleep_through(real);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(real - now - 1))) handle(event);
    }

    // The system's timer wakes within about a tenth of a millisecond. Spinning the last moment
    // instead cost the idle editor, which waits 5 ms two hundred times a second, 3 % of a core.
    void sleep_through(double real) override {
        const auto after_start = std::chrono::duration<double, std::milli>(real);
        std::this_thread::sleep_until(start_ +
                                      std::chrono::duration_cast<Clock::duration>(after_start));
    }

    std::optional<double> own_wake(double) const override { return title_note_until_; }

    bool graphics() const { return pacing().graphics(); }
    bool cursor_on() const { return pacing().cursor_on(real_ms()); }

    void show(bool cursor) override {
        display_.show(machine().video, machine().console, cursor);
        if (graphics() != shown_graphics_) {
            shown_graphics_ = graphics();
            update_host_cursor();
        }
    }

    void handle(const SDL_Event& event) {
        const uint64_t now = static_cast<uint64_t>(real_ms());
        if (gamepads_.handle(event, host(), now)) {
            return;
        }
        switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                gamepads_.release_all(host());
                host().release_all();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
            } else {
                pacing().redraw();  // resized, shown, uncovered: draw it again
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            pacing().redraw();
            break;
        case SDL_KEYDOWN:
            key_down(event.key, typed_text(), now);
            break;
        case SDL_KEYUP:
            if (swallowed_.erase(event.key.keysym.scancode) == 0) {
                host().place_up(std::to_string(event.key.keysym.scancode));
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_at(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (uint16_t bit = button_bit(event.button.button)) {
                pointer_at(event.button.x, event.button.y);
                host().button(bit, event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        default:
            break;
        }
    }

    // What the key just taken typed: the text event SDL queues right behind a key that types.
    static std::string typed_text() {
        SDL_Event next;
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) < 1 ||
            next.type != SDL_TEXTINPUT) {
            return {};
        }
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        return next.text.text;
    }

    void key_down(const SDL_KeyboardEvent& key, const std::string& text, uint64_t now) {
        // The host's own repeat is not a PC keyboard's: HostInput repeats as a PC does.
        if (key.repeat) {
            return;
        }
        const SDL_Scancode scancode = key.keysym.scancode;
        if (scancode == SDL_SCANCODE_PRINTSCREEN || scancode == SDL_SCANCODE_F12) {
            // Desktops often take Print Screen for themselves; F12 does the same here, and the
            // game never reads it. The key and its release stay here.
            swallowed_.insert(scancode);
            screenshot();
            return;
        }
        if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) &&
            (key.keysym.mod & KMOD_ALT)) {
            // Alt+Enter is the window's own: the game sees neither the press nor the release.
            swallowed_.insert(scancode);
            display_.toggle_fullscreen();
            return;
        }
        if (auto pc = pc_key_for(window_key_event(key.keysym, text))) {
            host().place_down(std::to_string(scancode), *pc, now);
        }
    }

    // The screen as it is shown, cursor and all, at the size it is shown; the title says where
    // it went for a few seconds.
    void screenshot() {
        const Image screen = render_screen(machine().video, machine().console, cursor_on());
        const Layout shown = display_.layout(screen.width, screen.height);
        const Image shot = scale_for_screenshot(screen, screenshot_size(shown.picture.w));
        const std::filesystem::path path = next_screenshot();
        const bool saved = save_screenshot(path, shot);
        display_.set_title((saved ? "saved " : "cannot write ") + path.string());
        title_note_until_ = real_ms() + screenshot_note_ms;
    }

    void clear_title_note() {
        if (title_note_until_ && real_ms() >= *title_note_until_) {
            display_.set_title("");
            title_note_until_.reset();
        }
    }

    void pointer_at(int window_x, int window_y) {
        pointer_x_ = window_x;
        pointer_y_ = window_y;
        double x = 0, y = 0;
        display_.to_drawable(window_x, window_y, x, y);
        const Layout layout = picture_layout();
        const Point p = pointer_to_screen(layout, x, y);
        host().move(p.x, p.y);
        update_host_cursor();
    }

    Layout picture_layout() const {
        return graphics() ? display_.layout(Video::width, Video::height)
                          : display_.layout(9 * Video::text_cols, 16 * Video::text_rows);
    }

    // The host's pointer is hidden over the picture in graphics mode: the editor draws its own.
    void update_host_cursor() {
        double x = 0, y = 0;
        display_.to_drawable(pointer_x_, pointer_y_, x, y);
        display_.show_host_cursor(!(graphics() && on_picture(picture_layout(), x, y)));
    }

    Display display_;
    std::function<void(const WindowState&)> on_close_;
    Gamepads gamepads_;
    Clock::time_point start_ = Clock::now();

    std::set<SDL_Scancode> swallowed_;  // Alt+Enter, Print Screen, F12: their releases too
    int pointer_x_ = 0, pointer_y_ = 0;
    bool quit_ = false;
    std::optional<double> title_note_until_;  // when the title stops naming a screenshot

    bool shown_graphics_ = false;
    double pumped_at_ = -1;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(Machine& machine, const WindowOptions& options,
                                             LiveSession session, KeptWindow kept) {
    return std::make_unique<WindowBackend>(machine, options, std::move(session), std::move(kept));
}

}  // namespace platform
