#include "platform/web/page_events.h"

#include <emscripten.h>

#include <optional>
#include <string_view>
#include <utility>

#include "platform/host/host_keys.h"

extern "C" {
// web_page.js
void voltrim_web_wake();
}

namespace platform::web {

namespace {

// What the left button and a finger on the canvas are to the PC's mouse, as the page's editor
// tools choose (voltrim_web_set_primary): 1 the left button (copy), 2 the right one (clear), 0
// nothing: the page itself moves the pointer, cell by cell along the finger's way, and sends
// each cell its key (to place a block or paste where the finger is).
uint16_t primary_bit = 1;

uint16_t button_bit(unsigned short dom_button) {
    switch (dom_button) {
    case 0:
        return primary_bit;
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

// The events that the page's typing joins (voltrim_web_type).
PageEvents* typed_into = nullptr;

}  // namespace

PageEvents::PageEvents(const Display& display) : display_(display) {
    typed_into = this;
    emscripten_set_keydown_callback(canvas_target, this, true, &PageEvents::on_key);
    emscripten_set_keyup_callback(canvas_target, this, true, &PageEvents::on_key);
    emscripten_set_mousedown_callback(canvas_target, this, true, &PageEvents::on_mouse);
    // A button let go off the canvas, at the end of a drag, still goes up.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                    &PageEvents::on_mouse_up);
    emscripten_set_mousemove_callback(canvas_target, this, true, &PageEvents::on_mouse);
    emscripten_set_touchstart_callback(canvas_target, this, true, &PageEvents::on_touch);
    emscripten_set_touchmove_callback(canvas_target, this, true, &PageEvents::on_touch);
    emscripten_set_touchend_callback(canvas_target, this, true, &PageEvents::on_touch);
    emscripten_set_touchcancel_callback(canvas_target, this, true, &PageEvents::on_touch);
    emscripten_set_blur_callback(canvas_target, this, true, &PageEvents::on_blur);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                   &PageEvents::on_resize);
}

PageEvents::~PageEvents() {
    typed_into = nullptr;
    emscripten_html5_remove_all_event_listeners();
}

// Each key goes down with the PC's Shift as its character needs it, and up again, at a place of
// its own, apart from the person's keys.
void PageEvents::type(std::string_view keys) {
    for (char c : keys) {
        const std::optional<TypedKey> k = c == '\n'     ? TypedKey{*key_by_name("enter"), false}
                                          : c == '\x1b' ? TypedKey{*key_by_name("esc"), false}
                                                        : key_for_char(c);
        if (!k) continue;
        const PcKeyPress press{k->key, k->shift ? PcKeyPress::Shift::down : PcKeyPress::Shift::up};
        push(PageEvent{PageEvent::key_down, press, 0, 0, 0, false, "typed"});
        push(PageEvent{PageEvent::key_up, {}, 0, 0, 0, false, "typed"});
    }
}

std::vector<PageEvent> PageEvents::take() { return std::exchange(events_, {}); }

void PageEvents::push(const PageEvent& e) {
    events_.push_back(e);
    voltrim_web_wake();
}

EM_BOOL PageEvents::on_key(int type, const EmscriptenKeyboardEvent* e, void* self_) {
    auto* self = static_cast<PageEvents*>(self_);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // A key goes up as it went down (HostInput keeps which key each place sent), whatever the
    // character it types now.
    const std::optional<PcKeyPress> key = pc_key_for(
        page_key_event(e->code, e->key, e->shiftKey, e->ctrlKey, e->altKey, e->metaKey));
    // The host's own repeat is not a PC keyboard's: HostInput repeats as a PC does.
    if (down && key && !e->repeat) {
        self->push(PageEvent{PageEvent::key_down, *key, 0, 0, 0, false, e->code});
    } else if (!down) {
        self->push(PageEvent{PageEvent::key_up, {}, 0, 0, 0, false, e->code});
    }
    return key && !browser_key(*e);
}

EM_BOOL PageEvents::on_mouse(int type, const EmscriptenMouseEvent* e, void* self_) {
    auto* self = static_cast<PageEvents*>(self_);
    const Point p = self->display_.to_screen(e->targetX, e->targetY);
    self->pointer_ = p;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        self->push(PageEvent{PageEvent::move, {}, p.x, p.y});
        return false;
    }
    const uint16_t bit = button_bit(e->button);
    if (bit == 0) {
        self->push(PageEvent{PageEvent::move, {}, p.x, p.y});
        return false;
    }
    self->push(PageEvent{PageEvent::button, {}, p.x, p.y, bit, true});
    return e->button == 1;  // no autoscroll
}

// Anywhere on the page: where the pointer last was on the canvas.
EM_BOOL PageEvents::on_mouse_up(int, const EmscriptenMouseEvent* e, void* self_) {
    auto* self = static_cast<PageEvents*>(self_);
    if (const uint16_t bit = button_bit(e->button)) {
        self->push(PageEvent{PageEvent::button, {}, self->pointer_.x, self->pointer_.y, bit, false});
    }
    return false;
}

// A finger on the canvas is the mouse with its primary button down (the left one unless the
// page's tools chose another, or the page's own moves): the editor takes taps and drags as
// clicks and drags.
EM_BOOL PageEvents::on_touch(int type, const EmscriptenTouchEvent* e, void* self_) {
    auto* self = static_cast<PageEvents*>(self_);
    if (e->numTouches < 1) return false;
    const EmscriptenTouchPoint& t = e->touches[0];
    const Point p = self->display_.to_screen(t.targetX, t.targetY);
    const bool down = type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHMOVE;
    if (primary_bit != 0) self->push(PageEvent{PageEvent::button, {}, p.x, p.y, primary_bit, down});
    return true;  // no scrolling, no mouse events made up from the touch
}

// The focus went elsewhere: the releases would never come.
EM_BOOL PageEvents::on_blur(int, const EmscriptenFocusEvent*, void* self_) {
    auto* self = static_cast<PageEvents*>(self_);
    self->push(PageEvent{PageEvent::release_all});
    return false;
}

EM_BOOL PageEvents::on_resize(int, const EmscriptenUiEvent*, void* self_) {
    auto* self = static_cast<PageEvents*>(self_);
    self->push(PageEvent{PageEvent::resized});
    return false;
}

}  // namespace platform::web

// The page types `keys` into the game as a person would (a share link's level opened): the
// characters, '\n' for Enter and '\x1b' for Esc.
extern "C" EMSCRIPTEN_KEEPALIVE void voltrim_web_type(const char* keys) {
    if (platform::web::typed_into) platform::web::typed_into->type(keys);
}

extern "C" EMSCRIPTEN_KEEPALIVE void voltrim_web_set_primary(int bit) {
    if (bit == 0 || bit == 1 || bit == 2) platform::web::primary_bit = static_cast<uint16_t>(bit);
}
