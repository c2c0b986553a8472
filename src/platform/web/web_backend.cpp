// The web backend: shows the PC's screen in the page's canvas (display.h), turns the page's key,
// mouse and touch events (page_events.h) and the Gamepad API's pads (gamepad.h) into the PC's
// keyboard and mouse, and keeps real time. The program's clock, when input is handed over, when to
// wake and when to show the screen again, the script and the recording are the shared live
// backend's (live_backend.h); this file supplies the real clock, the page's events, the picture
// and the sleeps.
//
// The program's blocking loops run as they are: a wait or an idle input point sleeps the tab
// (an Asyncify sleep on a timer, web_page.js), and an event of the page wakes it early. So an
// idle menu costs the tab a wake-up every blink of the cursor, and a key reaches the game at once.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/pc/machine.h"
#include "platform/web/display.h"
#include "platform/web/gamepad.h"
#include "platform/web/page_dump.h"
#include "platform/web/page_events.h"
#include "platform/web/page_runs.h"

extern "C" {
// web_page.js
void voltrim_web_sleep(double ms, int wakes);
int voltrim_web_keep(const char* path, const char* bytes, std::size_t size);
}

namespace platform {

namespace {

using namespace platform::web;

constexpr double pad_sleep_ms = 16;  // the Gamepad API is polled: this often with a pad

class WebBackend final : public LiveBackend {
public:
    WebBackend(Machine& machine, LiveSession session)
        : LiveBackend(machine, std::move(session)), start_(emscripten_get_now()), dump_(machine) {
        // A level saved in the editor is kept in the browser's storage before it is written, or
        // the save fails.
        machine.files.set_keeper([](const std::string& path, const std::string& bytes) {
            return voltrim_web_keep(path.c_str(), bytes.data(), bytes.size()) != 0;
        });
        present_if_due();
    }

    ~WebBackend() override { machine().files.set_keeper(nullptr); }

private:
    double real_ms() const override { return emscripten_get_now() - start_; }

    void take_events() override {
        const uint64_t now = static_cast<uint64_t>(real_ms());
        for (const PageEvent& e : events_.take()) {
            switch (e.kind) {
            case PageEvent::key_down:
                host().place_down(e.place, e.key, now);
                break;
            case PageEvent::key_up:
                host().place_up(e.place);
                break;
            case PageEvent::move:
                host().move(e.x, e.y);
                break;
            case PageEvent::button:
                host().move(e.x, e.y);
                host().button(e.bit, e.down);
                break;
            case PageEvent::release_all:
                pads_.release_all(host());
                host().release_all();
                break;
            case PageEvent::resized:
                pacing().redraw();
                break;
            }
        }
        pads_.take(host(), now);
    }

    void sleep_on_events(double real) override {
        const double now = real_ms();
        if (real > now && events_.empty()) voltrim_web_sleep(real - now, 1);
    }
    // The page's events meanwhile are taken at the end: resuming the program for each of them
    // would cost the tab more than all the program does with them.
    void sleep_through(double real) override {
        const double now = real_ms();
        if (real > now) voltrim_web_sleep(real - now, 0);
    }

    std::optional<double> own_wake(double now) const override {
        if (!pads_.seen()) return std::nullopt;
        return now + pad_sleep_ms;
    }

    void show(bool cursor) override { display_.show(machine().video, machine().console, cursor); }

    double start_;
    Display display_;
    PageEvents events_{display_};
    Gamepads pads_;
    DumpHook dump_;
    RunHook runs_{recorder(), *this};
};

}  // namespace

std::unique_ptr<Backend> make_web_backend(Machine& machine, LiveSession session) {
    return std::make_unique<WebBackend>(machine, std::move(session));
}

[[noreturn]] void end_page_run(int status) {
    // Nothing of the page calls into a program that is over; a new run listens afresh.
    emscripten_html5_remove_all_event_listeners();
    emscripten_force_exit(status);
}

}  // namespace platform
