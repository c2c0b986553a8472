#include "platform/web/page_runs.h"

#include <emscripten.h>

#include <string>
#include <string_view>
#include <variant>

#include "platform/backend.h"
#include "platform/script/recorder.h"
#include "platform/script/run_folder.h"
#include "platform/script/script.h"

namespace platform::web {

namespace {

const script::Recorder* session_recorder = nullptr;
const Backend* session_backend = nullptr;

// The external-level prompt opens NAME.lvx (game/play.cpp).
constexpr std::string_view prompt_extension = ".lvx";

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;  // the reader's messages and names are printable ASCII
        }
    }
    return out + '"';
}

}  // namespace

RunHook::RunHook(const script::Recorder* recorder, const Backend& backend) {
    session_backend = &backend;
    if (recorder && recorder->form() == script::Recorder::Form::run) session_recorder = recorder;
}

RunHook::~RunHook() {
    session_recorder = nullptr;
    session_backend = nullptr;
}

}  // namespace platform::web

// The session played so far as a run, ending now; empty when the session is not recorded (a
// script plays).
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_session_run() {
    using namespace platform::web;
    static std::string run;
    run = session_recorder ? session_recorder->run_until(session_backend->now_ms()) : "";
    return run.c_str();
}

// The program's clock in ms (a script's schedule time while one plays); -1 when no run goes on.
extern "C" EMSCRIPTEN_KEEPALIVE double voltrim_web_clock() {
    using namespace platform::web;
    return session_backend ? static_cast<double>(session_backend->now_ms()) : -1;
}

// What the script reader makes of `text`, as JSON: {"error": "line N: what"} when a run cannot
// be played; else {"end": its final schedule time in ms, "files": [{"name", "bytes": the level
// file as the editor saves it, "prompt": the name the external-level prompt takes for it, or
// null}]}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_read_run(const char* text) {
    using namespace platform::script;
    using platform::web::json_string;
    using platform::web::prompt_extension;
    static std::string answer;
    auto read = read_script(text);
    if (const auto* error = std::get_if<ScriptError>(&read)) {
        answer = "{\"error\":" +
                 json_string("line " + std::to_string(error->line) + ": " + error->message) + "}";
        return answer.c_str();
    }
    const Script& script = std::get<Script>(read);
    answer = "{\"end\":" + std::to_string(script.end) + ",\"files\":[";
    for (const RunFile& file : script.files) {
        if (&file != &script.files.front()) answer += ',';
        const std::string_view name = file.name;
        const bool prompted = name.ends_with(prompt_extension);
        answer += "{\"name\":" + json_string(name) +
                  ",\"bytes\":" + json_string(editor_form(file.letters)) + ",\"prompt\":" +
                  (prompted ? json_string(name.substr(0, name.size() - prompt_extension.size()))
                            : "null") +
                  "}";
    }
    answer += "]}";
    return answer.c_str();
}
