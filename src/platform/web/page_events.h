// The page's events for the program: its keys, the mouse and touches on the canvas, the focus
// leaving it and the page resized, kept as they come until the next input point takes them,
// each one waking the program's sleep (web_page.js) at once.
//
// A key is taken from the browser (its default action prevented) only while the canvas has the
// focus and only if the game reads it: the function keys, Tab, and anything with Ctrl, Alt or
// Cmd stay the browser's, though the game still sees them go down and up.
#pragma once
#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_keys.h"
#include "platform/host/viewport.h"
#include "platform/web/display.h"

namespace platform::web {

// What the page's callbacks saw.
struct PageEvent {
    enum Kind : uint8_t { key_down, key_up, move, button, release_all, resized } kind;
    PcKeyPress key{};
    int x = 0, y = 0;
    uint16_t bit = 0;
    bool down = false;
    std::string place{};  // key_down, key_up: KeyboardEvent.code
};

class PageEvents {
public:
    // Listens on the canvas `display` found (and on the document and the window for what
    // happens off it).
    explicit PageEvents(const Display& display);
    ~PageEvents();
    PageEvents(const PageEvents&) = delete;
    PageEvents& operator=(const PageEvents&) = delete;

    bool empty() const { return events_.empty(); }
    // The events since the last time, in the order they came.
    std::vector<PageEvent> take();
    // Keys the page types (voltrim_web_type), after what came before them.
    void type(std::string_view keys);

private:
    void push(const PageEvent& e);

    static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self_);
    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self_);
    static EM_BOOL on_mouse_up(int, const EmscriptenMouseEvent* e, void* self_);
    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self_);
    static EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* self_);
    static EM_BOOL on_resize(int, const EmscriptenUiEvent*, void* self_);

    const Display& display_;
    std::vector<PageEvent> events_;
    Point pointer_;  // where the pointer last was on the canvas
};

}  // namespace platform::web
