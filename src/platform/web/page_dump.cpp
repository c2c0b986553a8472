#include "platform/web/page_dump.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "platform/pc/machine.h"
#include "platform/script/dumps.h"

extern "C" {
// web_page.js
void voltrim_web_last_dumps(const char* state, const char* text);
}

namespace platform::web {

namespace {

// The machine the page shows.
const Machine* shown_machine = nullptr;

}  // namespace

DumpHook::DumpHook(const Machine& machine) { shown_machine = &machine; }

DumpHook::~DumpHook() {
    voltrim_web_last_dumps(script::state_json(*shown_machine).c_str(),
                           script::screen_text(*shown_machine).c_str());
    shown_machine = nullptr;
}

}  // namespace platform::web

// What a script's `state` line (`text`: false) or `text` line (true) would write now; empty when
// no game is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_dump(bool text) {
    static std::string dump;
    const platform::Machine* m = platform::web::shown_machine;
    dump = !m ? "" : text ? platform::script::screen_text(*m) : platform::script::state_json(*m);
    return dump.c_str();
}

// How often the program has read the pointer: a key the page sends for the pointer waits until
// the program has seen where the pointer is.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t voltrim_web_pointer_reads() {
    const platform::Machine* m = platform::web::shown_machine;
    return m ? m->mouse.reads() : 0;
}

// The kind of screen shown, for the controls the page puts beside it: "text" (the menus and
// prompts), "editor" (graphics, with the pointer read since the mode was set), "game" (graphics
// without it); "" when no game is shown. Cheap enough to ask several times a second.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_screen_shown() {
    const platform::Machine* m = platform::web::shown_machine;
    if (!m) return "";
    if (m->video.mode() != platform::Video::graphics_mode) return "text";
    return m->mouse.read_since_mode_set() ? "editor" : "game";
}
