// The window backend: shows the PC's screen in a window, turns the host's keyboard and mouse into
// the PC's, and keeps real time.
//
// Input reaches the machine only at the program's input points, at the points where a headless
// replay of a recording would hand it over too (see timeline.h); in between it waits in the
// HostInput queue. A wait sleeps on the system's events to its deadline and finishes with a short
// fine sleep, so a game frame lasts what it says. A program that polls with nothing new sleeps on
// the events at each poll until the next thing due (a repeat, a script line, a blink of the
// cursor), so an idle menu costs almost no CPU and a key still wakes it at once. The screen is
// presented only when it changed (or the cursor blinked), at most about 60 times a second. Game
// controllers are more keys of the keyboard (see gamepad.h), and Print Screen saves the screen to
// a PNG without the PC seeing the key, as on a PC, where that key never reaches the keyboard
// buffer. Needs a display SDL can open; the tests use SDL's offscreen driver.
#include "platform/sdl/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <variant>

#include "platform/headless/dumps.h"
#include "platform/headless/script.h"
#include "platform/machine.h"
#include "platform/screen_image.h"
#include "platform/sdl/display.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/host_input.h"
#include "platform/sdl/recorder.h"
#include "platform/sdl/scancodes.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/timeline.h"
#include "platform/sdl/viewport.h"

namespace platform {

namespace {

using namespace platform::sdl;
using Clock = std::chrono::steady_clock;

constexpr double blink_ms = 230;         // the text cursor's on and off phases
constexpr double present_gap_ms = 16;    // at most about 60 pictures a second
constexpr double fine_sleep_ms = 2;      // the end of a wait is slept finer than SDL_Delay
constexpr unsigned tight_polls = 3;      // polls in a row that make a tight polling loop
constexpr int longest_sleep_ms = 100;    // a blocked read looks at the clock at least this often

constexpr KeyCode lshift{0x2A, false}, rshift{0x36, false};

headless::Script load_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    auto result = headless::read_script(text.str());
    if (auto* error = std::get_if<headless::ScriptError>(&result)) {
        throw std::runtime_error(path + " line " + std::to_string(error->line) + ": " +
                                 error->message);
    }
    return std::get<headless::Script>(std::move(result));
}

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

class WindowBackend final : public Backend {
public:
    WindowBackend(Machine& machine, const WindowOptions& options)
        : machine_(machine),
          script_(options.script_path.empty() ? std::nullopt
                                              : std::optional(load_script(options.script_path))),
          recorder_(options.record_path.empty() ? nullptr
                                                : std::make_unique<Recorder>(options.record_path)),
          display_(DisplayOptions{options.fullscreen, options.scale, options.integer}),
          input_(options.repeat_delay, options.repeat_interval) {
        // The first picture costs the renderer's start-up; the run's clock starts after it.
        present_if_due();
        start_ = Clock::now();
        last_present_ = -present_gap_ms;
    }

    void wait(uint32_t ms) override {
        const double deadline = real_ms() + ms;
        for (;;) {
            pump();
            if (real_ms() >= deadline) {
                break;
            }
            present_if_due();
            const double now = real_ms();
            const double until = std::min(deadline, next_wake(now));
            if (until - now >= fine_sleep_ms) {
                sleep_on_events(static_cast<int>(until - now - 1));
            } else {
                fine_sleep_until(until);
            }
        }
        hand_over(timeline_.wait(ms, real_ms()));
    }

    void poll(InputPoint point) override {
        const bool tight = timeline_.polls_in_a_row() >= tight_polls;
        const Handover how = timeline_.poll(point, !machine_.keyboard.buffer().empty());
        if (tight && input_.queue().empty()) {
            present_if_due();
            const double now = real_ms();
            sleep_on_events(std::max(1, static_cast<int>(std::ceil(next_wake(now) - now))));
            drain();
        } else {
            pump();
        }
        hand_over(how);
    }

    void block(InputPoint) override {
        const Handover how = timeline_.block();
        for (;;) {
            pump();
            if (!input_.queue().empty()) {
                hand_over(how);
                return;
            }
            present_if_due();
            const double now = real_ms();
            const double until = std::min(next_wake(now), now + longest_sleep_ms);
            sleep_on_events(std::max(1, static_cast<int>(std::ceil(until - now))));
        }
    }

    uint64_t now_ms() const override { return static_cast<uint64_t>(real_ms()); }

private:
    double real_ms() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

    // Takes every event the system has, and what the clock brings: repeats, script lines. Asking
    // the system costs a few system calls, and the editor reaches three input points every 5 ms:
    // it is asked at most once a millisecond.
    void pump() {
        const double now = real_ms();
        if (now - pumped_at_ >= 1) {
            SDL_PumpEvents();
            pumped_at_ = now;
        }
        drain();
    }

    // The same without asking the system again, right after a sleep on its events did.
    void drain() {
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            handle(event);
        }
        const double now = real_ms();
        feed_script(now);
        input_.repeats_until(static_cast<uint64_t>(now));
        if (quit_) {
            // The close button: the run ends here, and a replay of the recording ends here too.
            if (recorder_) {
                recorder_->finish(timeline_.clock());
            }
            throw RunEnded{0};
        }
    }

    // Sleeps until an event arrives or `ms` (at least 1) pass; the event, if any, is taken.
    void sleep_on_events(int ms) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, ms)) {
            handle(event);
        }
    }

    // The system's timer wakes within about a tenth of a millisecond. Spinning the last moment
    // instead cost the idle editor, which waits 5 ms two hundred times a second, 3 % of a core.
    void fine_sleep_until(double deadline) {
        const auto after_start = std::chrono::duration<double, std::milli>(deadline);
        std::this_thread::sleep_until(start_ +
                                      std::chrono::duration_cast<Clock::duration>(after_start));
    }

    // The next moment something is due that no event announces.
    double next_wake(double now) const {
        double at = now + longest_sleep_ms;
        if (auto repeat = input_.next_repeat()) {
            at = std::min(at, static_cast<double>(*repeat));
        }
        if (script_ && next_line_ < script_->lines.size()) {
            at = std::min(at, static_cast<double>(script_->lines[next_line_].at));
        }
        if (cursor_blinks()) {
            at = std::min(at, (std::floor(now / blink_ms) + 1) * blink_ms);
        }
        if (screen_changed() && !dirty_) {
            at = std::min(at, last_present_ + present_gap_ms);
        }
        return std::max(at, now);
    }

    bool graphics() const { return machine_.video.mode() == Video::graphics_mode; }
    bool cursor_blinks() const { return !graphics() && machine_.console.cursor_visible(); }
    bool cursor_phase_on() const {
        return static_cast<uint64_t>(real_ms() / blink_ms) % 2 == 0;
    }
    bool cursor_on() const { return cursor_blinks() && cursor_phase_on(); }
    bool screen_changed() const {
        return machine_.video.generation() != shown_generation_ || cursor_on() != shown_cursor_;
    }

    void present_if_due() {
        const double now = real_ms();
        if (!dirty_ && (!screen_changed() || now - last_present_ < present_gap_ms)) {
            return;
        }
        const bool cursor = cursor_on();
        display_.show(machine_.video, machine_.console, cursor);
        shown_generation_ = machine_.video.generation();
        shown_cursor_ = cursor;
        last_present_ = now;
        dirty_ = false;
        if (graphics() != shown_graphics_) {
            shown_graphics_ = graphics();
            update_host_cursor();
        }
    }

    void handle(const SDL_Event& event) {
        const uint64_t now = static_cast<uint64_t>(real_ms());
        if (gamepads_.handle(event, input_, now)) {
            return;
        }
        switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                gamepads_.release_all(input_);
                input_.release_all();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
            } else {
                dirty_ = true;  // resized, shown, uncovered: draw it again
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            dirty_ = true;
            break;
        case SDL_KEYDOWN:
            key_down(event.key, now);
            break;
        case SDL_KEYUP:
            if (swallowed_.erase(event.key.keysym.scancode) == 0) {
                if (auto key = pc_key(event.key.keysym.scancode)) {
                    input_.key_up(*key);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_at(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (uint16_t bit = button_bit(event.button.button)) {
                pointer_at(event.button.x, event.button.y);
                input_.button(bit, event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        default:
            break;
        }
    }

    void key_down(const SDL_KeyboardEvent& key, uint64_t now) {
        // The host's own repeat is not a PC keyboard's: HostInput repeats as a PC does.
        if (key.repeat) {
            return;
        }
        const SDL_Scancode scancode = key.keysym.scancode;
        if (scancode == SDL_SCANCODE_PRINTSCREEN) {
            // The screen as it is shown, cursor and all; the key and its release stay here.
            swallowed_.insert(scancode);
            save_screenshot(render_screen(machine_.video, machine_.console, cursor_on()));
            return;
        }
        if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) &&
            (key.keysym.mod & KMOD_ALT)) {
            // Alt+Enter is the window's own: the game sees neither the press nor the release.
            swallowed_.insert(scancode);
            display_.toggle_fullscreen();
            return;
        }
        if (auto pc = pc_key(scancode)) {
            input_.key_down(*pc, now);
        }
    }

    void pointer_at(int window_x, int window_y) {
        pointer_x_ = window_x;
        pointer_y_ = window_y;
        double x = 0, y = 0;
        display_.to_drawable(window_x, window_y, x, y);
        const Layout layout = picture_layout();
        const Point p = pointer_to_screen(layout, x, y);
        input_.move(p.x, p.y);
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

    // The script's lines whose time has come on the real clock join the host's input, as if a
    // person had done them.
    void feed_script(double now) {
        if (!script_) {
            return;
        }
        while (next_line_ < script_->lines.size() && script_->lines[next_line_].at <= now) {
            play(script_->lines[next_line_++]);
        }
    }

    void play(const headless::ScriptLine& line) {
        using headless::Command;
        switch (line.command) {
        case Command::press:
            input_.key_down(line.key, line.at);
            break;
        case Command::release:
            input_.key_up(line.key);
            break;
        case Command::tap:
            tap(line.key, line.at);
            break;
        case Command::type:
            for (const TypedKey& k : line.typed) {
                // A shift the script already holds shifts the character by itself.
                const bool wrap = k.shift && !input_.is_down(lshift) && !input_.is_down(rshift);
                if (wrap) {
                    input_.key_down(lshift, line.at);
                }
                tap(k.key, line.at);
                if (wrap) {
                    input_.key_up(lshift);
                }
            }
            break;
        case Command::repeat:
            input_.configure_repeat(line.repeat_on, line.delay, line.interval);
            break;
        case Command::mouse:
            input_.move(line.x, line.y);
            break;
        case Command::button:
            input_.button(line.button, line.down);
            break;
        case Command::shot:
        case Command::text:
        case Command::state:
            input_.dump(line.command, line.file);
            break;
        }
    }

    void tap(KeyCode key, uint64_t at) {
        input_.key_down(key, at);
        input_.key_up(key);
    }

    // Hands the queue over to the machine, as far as it goes at one input point: a mouse button
    // that changes twice waits for the next one, so that a quick click is still seen.
    void hand_over(Handover how) {
        std::deque<PcInput>& queue = input_.queue();
        if (how == Handover::none || queue.empty()) {
            return;
        }
        const uint64_t at = timeline_.hand_over(how, real_ms());
        uint16_t changed = 0;
        while (!queue.empty()) {
            const PcInput& in = queue.front();
            if (in.kind == PcInput::Kind::button && (changed & in.button)) {
                break;
            }
            carry_out(in, changed);
            if (recorder_) {
                recorder_->record(at, in);
            }
            queue.pop_front();
        }
    }

    void carry_out(const PcInput& in, uint16_t& changed) {
        switch (in.kind) {
        case PcInput::Kind::press:
        case PcInput::Kind::release: {
            const KeyBytes bytes = key_bytes(in.key, in.kind == PcInput::Kind::press);
            for (int i = 0; i < bytes.count; ++i) {
                machine_.keyboard.send(bytes.byte[i]);
            }
            break;
        }
        case PcInput::Kind::move:
            machine_.mouse.set_position(in.x, in.y);
            break;
        case PcInput::Kind::button: {
            const uint16_t buttons = machine_.mouse.buttons();
            machine_.mouse.set_buttons(in.down ? buttons | in.button : buttons & ~in.button);
            changed |= in.button;
            break;
        }
        case PcInput::Kind::dump: {
            const bool ok = in.dump == headless::Command::shot ? headless::write_shot(machine_, in.file)
                            : in.dump == headless::Command::text
                                ? headless::write_text(machine_, in.file)
                                : headless::write_state(machine_, in.file);
            if (!ok) {
                std::fprintf(stderr, "voltrim: cannot write %s\n", in.file.c_str());
                throw RunEnded{1};
            }
            break;
        }
        }
    }

    Machine& machine_;
    // The files first: a script or recording that cannot be used opens no window.
    std::optional<headless::Script> script_;
    std::unique_ptr<Recorder> recorder_;
    Display display_;
    HostInput input_;
    Gamepads gamepads_;
    Timeline timeline_;
    std::size_t next_line_ = 0;
    Clock::time_point start_ = Clock::now();

    std::set<SDL_Scancode> swallowed_;  // Alt+Enter and Print Screen: their releases too
    int pointer_x_ = 0, pointer_y_ = 0;
    bool quit_ = false;

    uint64_t shown_generation_ = ~uint64_t{0};
    bool shown_cursor_ = false;
    bool shown_graphics_ = false;
    double last_present_ = -present_gap_ms;
    double pumped_at_ = -1;
    bool dirty_ = true;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(Machine& machine, const WindowOptions& options) {
    try {
        return std::make_unique<WindowBackend>(machine, options);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "voltrim: %s\n", e.what());
        return nullptr;
    }
}

}  // namespace platform
