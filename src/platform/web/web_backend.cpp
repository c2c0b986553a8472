// The web backend: shows the PC's screen in the page's canvas, turns the page's key, mouse and
// touch events and the Gamepad API's pads into the PC's keyboard and mouse, and keeps real time.
// The program's clock, when input is handed over, the script and the recording are the shared
// live backend's (live_backend.h); this file supplies the real clock, the page's events and the
// picture.
//
// The program's blocking loops run as they are: a wait or an idle input point sleeps the tab
// (an Asyncify sleep on a timer, web_page.js), and an event of the page wakes it early. So an
// idle menu costs the tab a wake-up every blink of the cursor, and a key reaches the game at once.
// The picture goes to the canvas at the size of the largest whole multiple that fits the stage at
// 4:3, drawn with nearest neighbour; the canvas is shown at the picture's size, which the browser
// scales smoothly the last fraction of a pixel, as the window does.
//
// A key is taken from the browser (its default action prevented) only while the canvas has the
// focus and only if the game reads it: the function keys, Tab, and anything with Ctrl, Alt or
// Cmd stay the browser's, though the game still sees them go down and up.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_keys.h"
#include "platform/pc/machine.h"
#include "platform/host/pad_keys.h"
#include "platform/pc/screen_image.h"
#include "platform/host/screen_pacing.h"
#include "platform/script/dumps.h"
#include "platform/host/viewport.h"

extern "C" {
// web_page.js
void voltrim_web_sleep(double ms);
void voltrim_web_wake();
void voltrim_web_show(const uint8_t* rgba, int w, int h, int canvas_w, int canvas_h,
                      double css_w, double css_h);
int voltrim_web_keep(const char* path, const char* bytes, std::size_t size);
}

namespace platform {

namespace {

constexpr const char* canvas_id = "#screen";
constexpr const char* stage_id = "#stage";
constexpr double longest_sleep_ms = 100;  // the clock is looked at at least this often
constexpr double pad_sleep_ms = 16;       // the Gamepad API is polled: this often with a pad

// The buttons of the Gamepad API's standard mapping that stand for a key.
constexpr std::pair<int, PadKeys::Control> pad_buttons[] = {
    {12, PadKeys::dpad_up},  {13, PadKeys::dpad_down},     {14, PadKeys::dpad_left},
    {15, PadKeys::dpad_right}, {0, PadKeys::button_a},     {1, PadKeys::button_b},
    {9, PadKeys::button_start}, {8, PadKeys::button_back},
};

// The machine the page shows, for the page's questions (voltrim_web_dump).
const Machine* shown_machine = nullptr;

uint16_t button_bit(unsigned short dom_button) {
    switch (dom_button) {
    case 0:
        return 1;
    case 2:
        return 2;
    case 1:
        return 4;
    default:
        return 0;
    }
}

// The keys the browser keeps: its own shortcuts, and Tab, which moves the focus off the game.
bool browser_key(const EmscriptenKeyboardEvent& e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return true;
    const std::string_view code = e.code;
    return code == "Tab" || (code.size() >= 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9');
}

class WebBackend final : public LiveBackend {
public:
    WebBackend(Machine& machine, LiveSession session)
        : LiveBackend(machine, std::move(session)), start_(emscripten_get_now()) {
        emscripten_set_keydown_callback(canvas_id, this, true, &WebBackend::on_key);
        emscripten_set_keyup_callback(canvas_id, this, true, &WebBackend::on_key);
        emscripten_set_mousedown_callback(canvas_id, this, true, &WebBackend::on_mouse);
        // A button let go off the canvas, at the end of a drag, still goes up.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                        &WebBackend::on_mouse_up);
        emscripten_set_mousemove_callback(canvas_id, this, true, &WebBackend::on_mouse);
        emscripten_set_touchstart_callback(canvas_id, this, true, &WebBackend::on_touch);
        emscripten_set_touchmove_callback(canvas_id, this, true, &WebBackend::on_touch);
        emscripten_set_touchend_callback(canvas_id, this, true, &WebBackend::on_touch);
        emscripten_set_touchcancel_callback(canvas_id, this, true, &WebBackend::on_touch);
        emscripten_set_blur_callback(canvas_id, this, true, &WebBackend::on_blur);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                       &WebBackend::on_resize);
        // A level saved in the editor is kept in the browser's storage before it is written, or
        // the save fails.
        machine.files.set_keeper([](const std::string& path, const std::string& bytes) {
            return voltrim_web_keep(path.c_str(), bytes.data(), bytes.size()) != 0;
        });
        shown_machine = &machine;
        present_if_due();
    }

    ~WebBackend() override {
        emscripten_html5_remove_all_event_listeners();
        machine().files.set_keeper(nullptr);
        shown_machine = nullptr;
    }

private:
    // What the page's callbacks saw, taken at the next input point.
    struct Event {
        enum Kind : uint8_t { key_down, key_up, move, button, release_all } kind;
        KeyCode key{};
        int x = 0, y = 0;
        uint16_t bit = 0;
        bool down = false;
        std::string place{};  // key_down, key_up: KeyboardEvent.code
    };

    double real_ms() const override { return emscripten_get_now() - start_; }

    void take_events() override {
        const uint64_t now = static_cast<uint64_t>(real_ms());
        for (const Event& e : events_) {
            switch (e.kind) {
            case Event::key_down:
                host().place_down(e.place, e.key, now);
                break;
            case Event::key_up:
                host().place_up(e.place);
                break;
            case Event::move:
                host().move(e.x, e.y);
                break;
            case Event::button:
                host().move(e.x, e.y);
                host().button(e.bit, e.down);
                break;
            case Event::release_all:
                pads_.release_all(host());
                host().release_all();
                break;
            }
        }
        events_.clear();
        take_pads(now);
    }

    // The pads as they are now; one no longer there lets go of what it held.
    void take_pads(uint64_t now) {
        pads_seen_ = false;
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent pad{};
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS ||
                !pad.connected || std::string_view(pad.mapping) != "standard") {
                pads_.forget(i, host());
                continue;
            }
            pads_seen_ = true;
            for (const auto& [button, control] : pad_buttons) {
                if (button < pad.numButtons) pads_.set(i, control, pad.digitalButton[button], host(), now);
            }
            for (int axis = 0; axis < 2 && axis < pad.numAxes; ++axis) {
                pads_.stick(i, axis == 0, static_cast<int>(pad.axis[axis] * 32767), host(), now);
            }
        }
    }

    void idle_until(double real) override {
        present_if_due();
        const double now = real_ms();
        double until = real;
        if (auto repeat = host().next_repeat()) until = std::min(until, static_cast<double>(*repeat));
        const double longest = pads_seen_ ? pad_sleep_ms : longest_sleep_ms;
        until = pacing_.next_wake(now, std::min(until, now + longest));
        if (until > now && events_.empty()) voltrim_web_sleep(until - now);
    }

    // The page's sleep is woken by its events only to take them: within a wait it is the same.
    void sleep_until(double real) override { idle_until(real); }

    void present_if_due() {
        const double now = real_ms();
        if (!pacing_.due(now)) return;
        const bool cursor = pacing_.cursor_on(now);
        const Image image = render_screen(machine().video, machine().console, cursor);
        rgba_.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        for (std::size_t i = 0, j = 0; i < image.rgb.size(); i += 3, j += 4) {
            std::memcpy(&rgba_[j], &image.rgb[i], 3);
            rgba_[j + 3] = 255;
        }
        double stage_w = 0, stage_h = 0;
        emscripten_get_element_css_size(stage_id, &stage_w, &stage_h);
        const double ratio = emscripten_get_device_pixel_ratio();
        const Layout layout = layout_for(static_cast<int>(stage_w * ratio),
                                         static_cast<int>(stage_h * ratio), image.width,
                                         image.height, false);
        voltrim_web_show(rgba_.data(), image.width, image.height, image.width * layout.kx,
                         image.height * layout.ky, layout.picture.w / ratio,
                         layout.picture.h / ratio);
        pacing_.shown(now, cursor);
    }

    void push(const Event& e) {
        events_.push_back(e);
        voltrim_web_wake();
    }

    // A place on the canvas (CSS pixels from its top-left corner) as a pixel of the screen.
    Point on_screen(double x, double y) const {
        double w = 0, h = 0;
        emscripten_get_element_css_size(canvas_id, &w, &h);
        return pointer_to_screen(Layout{1, 1, Rect{0, 0, static_cast<int>(w), static_cast<int>(h)}},
                                 x, y);
    }

    static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self_) {
        auto* self = static_cast<WebBackend*>(self_);
        const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        // A key goes up as it went down (HostInput keeps which key each place sent), whatever the
        // character it types now.
        const std::optional<KeyCode> key = pc_key_of_event(e->key, e->code);
        // The host's own repeat is not a PC keyboard's: HostInput repeats as a PC does.
        if (down && key && !e->repeat) {
            self->push(Event{Event::key_down, *key, 0, 0, 0, false, e->code});
        } else if (!down) {
            self->push(Event{Event::key_up, {}, 0, 0, 0, false, e->code});
        }
        return key && !browser_key(*e);
    }

    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self_) {
        auto* self = static_cast<WebBackend*>(self_);
        const Point p = self->on_screen(e->targetX, e->targetY);
        self->pointer_ = p;
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            self->push(Event{Event::move, {}, p.x, p.y});
            return false;
        }
        const uint16_t bit = button_bit(e->button);
        if (bit == 0) return false;
        self->push(Event{Event::button, {}, p.x, p.y, bit, true});
        return e->button == 1;  // no autoscroll
    }

    // Anywhere on the page: where the pointer last was on the canvas.
    static EM_BOOL on_mouse_up(int, const EmscriptenMouseEvent* e, void* self_) {
        auto* self = static_cast<WebBackend*>(self_);
        if (const uint16_t bit = button_bit(e->button)) {
            self->push(Event{Event::button, {}, self->pointer_.x, self->pointer_.y, bit, false});
        }
        return false;
    }

    // A finger on the canvas is the mouse with its left button down: the editor takes taps and
    // drags as clicks and drags.
    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self_) {
        auto* self = static_cast<WebBackend*>(self_);
        if (e->numTouches < 1) return false;
        const EmscriptenTouchPoint& t = e->touches[0];
        const Point p = self->on_screen(t.targetX, t.targetY);
        const bool down = type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHMOVE;
        self->push(Event{Event::button, {}, p.x, p.y, 1, down});
        return true;  // no scrolling, no mouse events made up from the touch
    }

    // The focus went elsewhere: the releases would never come.
    static EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* self_) {
        auto* self = static_cast<WebBackend*>(self_);
        self->push(Event{Event::release_all});
        return false;
    }

    static EM_BOOL on_resize(int, const EmscriptenUiEvent*, void* self_) {
        auto* self = static_cast<WebBackend*>(self_);
        self->pacing_.redraw();
        voltrim_web_wake();
        return false;
    }

    double start_;
    ScreenPacing pacing_{machine()};
    std::vector<Event> events_;
    Point pointer_;                        // where the pointer last was on the canvas
    std::vector<uint8_t> rgba_;
    PadKeys pads_;
    bool pads_seen_ = false;  // a pad was there at the last look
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

// What a script's `state` line (`text`: false) or `text` line (true) would write now, for the
// page and its tests to read while the game runs; empty when no game is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_dump(bool text) {
    static std::string dump;
    const platform::Machine* m = platform::shown_machine;
    dump = !m ? "" : text ? platform::script::screen_text(*m) : platform::script::state_json(*m);
    return dump.c_str();
}
