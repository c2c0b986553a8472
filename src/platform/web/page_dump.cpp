#include "platform/web/page_dump.h"

#include <emscripten.h>

#include <string>

#include "platform/script/dumps.h"

namespace platform::web {

namespace {

// The machine the page shows.
const Machine* shown_machine = nullptr;

}  // namespace

DumpHook::DumpHook(const Machine& machine) { shown_machine = &machine; }

DumpHook::~DumpHook() { shown_machine = nullptr; }

}  // namespace platform::web

// What a script's `state` line (`text`: false) or `text` line (true) would write now; empty when
// no game is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_dump(bool text) {
    static std::string dump;
    const platform::Machine* m = platform::web::shown_machine;
    dump = !m ? "" : text ? platform::script::screen_text(*m) : platform::script::state_json(*m);
    return dump.c_str();
}
