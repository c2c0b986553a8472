// The solver of `voltrim-level solve` for the page: a module of its own that the page's worker
// (web/solver-worker.js) loads only when a person asks whether a level can be finished. The worker
// writes the level and the files of its folder into a folder of this module's own, makes that the
// current one, and calls voltrim_solve; the shipped data files are this module's /data, as the
// installed data folder is the command's. The answer is then read piece by piece.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "tools/tools.h"

namespace {

// The worker's onProgress(seconds, states, best frames, bytes held, bytes allowed).
EM_JS(void, post_progress, (double seconds, double states, double best, double bytes, double max_bytes), {
    if (Module.onProgress) Module.onProgress(seconds, states, best, bytes, max_bytes);
});

// The last answer, kept until the next question.
struct Answer {
    std::string text;    // the command's answer line, or why the level cannot be used
    std::string run;     // a way found, as `--out FILE --run` writes it: a run that plays by itself
                         // (empty where no route opens the level)
    std::vector<uint8_t> keys;
    int picture_width = 0, picture_height = 0;  // for "no way exists": the cells in reach
    std::vector<uint8_t> picture;                // as RGBA
} answer;

}  // namespace

extern "C" {

// Solves LEVEL (a file of the current folder) with the command's options after FILE, one per line
// ("--max-frames\n600"). The command's exit status: 0 a way, 1 no way, 3 none within the limits,
// 2 the options, the file or the level cannot be used.
EMSCRIPTEN_KEEPALIVE int voltrim_solve(const char* level, const char* options) {
    answer = {};
    std::vector<std::string> args{tools::level_file(level)};
    for (std::string text = options; !text.empty();) {
        std::size_t end = text.find('\n');
        args.push_back(text.substr(0, end));
        text = end == std::string::npos ? "" : text.substr(end + 1);
    }
    tools::SolveArgs parsed = tools::parse_solve_args(args);
    if (!parsed.command) {
        answer.text = "the solver cannot use '" + args[parsed.bad] + "'";
        return 2;
    }
    tools::SolveOptions& solve = parsed.command->options;
    solve.progress = [](const tools::Progress& p) {
        post_progress(p.seconds, static_cast<double>(p.states), p.best_frames, static_cast<double>(p.bytes),
                      static_cast<double>(p.max_bytes));
    };
    const tools::Solution s = tools::solve_level(args[0], solve);
    switch (s.outcome) {
        case tools::Outcome::unreadable:
            answer.text = "cannot read " + args[0];
            return 2;
        case tools::Outcome::refused:
            answer.text = args[0] + " cannot be played: " + s.reason;
            return 2;
        case tools::Outcome::no_way:
            if (std::optional<platform::Image> picture = tools::explain_picture(args[0], solve, parsed.command->scale)) {
                answer.picture_width = picture->width;
                answer.picture_height = picture->height;
                platform::to_rgba(*picture, picture->width, picture->height, answer.picture);
            }
            break;
        case tools::Outcome::not_found:
        case tools::Outcome::found:
            break;
    }
    answer.text = tools::answer_line(s);
    answer.keys = s.keys;
    if (std::optional<tools::ScriptRoute> route = tools::route_for(args[0]); route && !s.keys.empty()) {
        answer.run = tools::solution_run(s, *route, args[0], solve.follow_fall).value_or("");
    }
    return s.outcome == tools::Outcome::found ? 0 : s.outcome == tools::Outcome::no_way ? 1 : 3;
}

EMSCRIPTEN_KEEPALIVE const char* voltrim_solver_answer() { return answer.text.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* voltrim_solver_run() { return answer.run.c_str(); }
// The keys held in frames 1, 2, ...: KEY_LEFT 1, KEY_RIGHT 2, KEY_UP 4, KEY_DOWN 8.
EMSCRIPTEN_KEEPALIVE const uint8_t* voltrim_solver_keys() { return answer.keys.data(); }
EMSCRIPTEN_KEEPALIVE int voltrim_solver_key_count() { return static_cast<int>(answer.keys.size()); }
// The explain picture as RGBA, as a canvas takes it (width 0: none).
EMSCRIPTEN_KEEPALIVE const uint8_t* voltrim_solver_picture() { return answer.picture.data(); }
EMSCRIPTEN_KEEPALIVE int voltrim_solver_picture_width() { return answer.picture_width; }
EMSCRIPTEN_KEEPALIVE int voltrim_solver_picture_height() { return answer.picture_height; }

}  // extern "C"

int main() {
    platform::pc().files.set_data_dirs({"/data"});
    return 0;
}
