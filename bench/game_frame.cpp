// What a game frame costs the machine, the 30 ms wait left out (headless: waits take no time).
// Not a test; it shows how much a frame's work adds to the 30 ms on this machine.
//   FrameWork/<case>   the work between one frame's wait and the next (the previous-frame record,
//                      the fall-through level, the sprite frame, colour cycles, physics, the
//                      sprite and the level drawn), mean per frame, and the longest frame
//   HeadlessRun/<case> the whole program, start-up to the end of the script, and the game frames
//                      it ran per second of real time
//   ShowLevel/<level>/<style>  one redraw of the level, game style (0) or editor style (1)
// Cases: each solution script of the level table tests/e2e/levels/levels.txt, and a walk (right,
// then left) over each shipped level data/level*.lvd (or those of LEVEL_DIR); over
// bench/fixtures/busy.lvd while none is shipped. A case that cannot run is reported on stderr and
// makes the exit status 1.
//   voltrim-bench-game [benchmark options] [LEVEL_DIR]
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "frontend/frontend.h"
#include "game/state_dump.h"
#include "level/level.h"
#include "platform/headless/headless_backend.h"
#include "platform/script/script.h"
#include "platform/pc/machine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path source_dir = VOLTRIM_SOURCE_DIR;

// Into the main menu, the game with the start password (level1.lvd), and out again.
constexpr const char* walk_script = R"(
tap space
wait 10
tap enter
wait 100
press right
wait 6000
release right
press left
wait 6000
release left
press esc
wait 100
release esc
wait 2500
)";

struct Case {
    std::string name;
    std::string script;
    std::vector<std::pair<fs::path, std::string>> files;  // copied into the run's directory
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path level_dir = source_dir / "data";

std::vector<fs::path> shipped_levels() {
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(level_dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("level") && name.ends_with(".lvd")) levels.push_back(entry.path());
    }
    std::sort(levels.begin(), levels.end());
    if (levels.empty()) levels.push_back(source_dir / "bench/fixtures/busy.lvd");
    return levels;
}

// The solution scripts, in the order of the level table tests/e2e/levels/levels.txt: the first
// word of each row that is not a comment.
std::vector<fs::path> solution_scripts() {
    const fs::path dir = source_dir / "tests/e2e/levels", table = dir / "levels.txt";
    std::ifstream in(table);
    if (!in) throw std::runtime_error("cannot read the level table " + table.string());
    std::vector<fs::path> scripts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string script;
        if (!(words >> script) || script.starts_with("#")) continue;
        if (!fs::is_regular_file(dir / script)) {
            throw std::runtime_error(table.string() + " names " + script + ", which is not there");
        }
        scripts.push_back(dir / script);
    }
    if (scripts.empty()) throw std::runtime_error("no solution script in " + table.string());
    return scripts;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const fs::path& script : solution_scripts()) {
        out.push_back({script.stem().string(), read_text(script), {}});
    }
    for (const fs::path& level : shipped_levels()) {
        out.push_back({"walk-" + level.stem().string(), walk_script, {{level, "level1.lvd"}}});
    }
    return out;
}

// Passes everything on to the headless backend and times what the game does between its frame
// waits. Nothing but the frame loop waits 30 ms.
class FrameTimer final : public platform::Backend {
public:
    explicit FrameTimer(platform::Backend& inner) : inner_(inner) {}
    void wait(uint32_t ms) override {
        const auto now = Clock::now();
        if (ms == frame_ms) {
            ++frames;
            if (in_frames_) {
                const double us = std::chrono::duration<double, std::micro>(now - resumed_).count();
                work_us += us;
                longest_us = std::max(longest_us, us);
                ++timed;
            }
        }
        inner_.wait(ms);
        in_frames_ = ms == frame_ms;
        resumed_ = Clock::now();
    }
    void poll(platform::InputPoint point) override {
        in_frames_ = false;
        inner_.poll(point);
    }
    void block(platform::InputPoint point) override {
        in_frames_ = false;
        inner_.block(point);
    }
    uint64_t now_ms() const override { return inner_.now_ms(); }

    static constexpr uint32_t frame_ms = 30;
    unsigned frames = 0, timed = 0;
    double work_us = 0, longest_us = 0;

private:
    platform::Backend& inner_;
    bool in_frames_ = false;
    Clock::time_point resumed_;
};

// A directory of its own, current while it lives.
class Scratch {
public:
    explicit Scratch(const Case& c) : home_(fs::current_path()) {
        std::string dir = (fs::temp_directory_path() / "voltrim-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) throw std::runtime_error("no scratch directory");
        path_ = dir;
        for (const auto& [from, name] : c.files) fs::copy_file(from, path_ / name);
        fs::current_path(path_);
    }
    ~Scratch() {
        fs::current_path(home_);
        fs::remove_all(path_);
    }

private:
    fs::path home_, path_;
};

platform::script::Script parse(const std::string& text) {
    auto read = platform::script::read_script(text);
    if (auto* error = std::get_if<platform::script::ScriptError>(&read)) {
        throw std::runtime_error("script line " + std::to_string(error->line) + ": " +
                                 error->message);
    }
    return std::get<platform::script::Script>(std::move(read));
}

struct Run {
    unsigned frames = 0, timed = 0;
    double work_us = 0, longest_us = 0, wall_s = 0;
};

Run play_case(const Case& c) {
    Scratch scratch(c);
    platform::MachineScope scope;
    platform::Machine& m = scope.machine();
    m.files.set_data_dir((source_dir / "data").string());
    m.state_json = game_state_json;
    platform::headless::HeadlessBackend headless(m, parse(c.script));
    FrameTimer timer(headless);
    m.attach(timer);
    reset_all_globals();
    // The whole program, as `voltrim --headless --script` runs it.
    const auto start = Clock::now();
    try {
        voltrim_main();
    } catch (const platform::RunEnded& ended) {
        if (ended.status != 0) {
            throw std::runtime_error("the run ended with exit status " + std::to_string(ended.status));
        }
    }
    return {timer.frames, timer.timed, timer.work_us, timer.longest_us,
            std::chrono::duration<double>(Clock::now() - start).count()};
}

// A case that cannot run is no figure: it is said on stderr, and the program fails at its end.
bool failed = false;

bool played(benchmark::State& state, const Case& c, Run& r) {
    try {
        r = play_case(c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voltrim-bench-game: %s cannot run: %s\n", c.name.c_str(), e.what());
        state.SkipWithError(e.what());
        failed = true;
        return false;
    }
    return true;
}

void frame_work(benchmark::State& state, const Case& c) {
    double longest = 0;
    unsigned timed = 0;
    for (auto _ : state) {
        Run r;
        if (!played(state, c, r)) return;
        if (r.timed == 0) {
            std::fprintf(stderr, "voltrim-bench-game: %s played no game frames\n", c.name.c_str());
            state.SkipWithError("no game frames");
            failed = true;
            return;
        }
        state.SetIterationTime(r.work_us / r.timed / 1e6);
        timed += r.timed;
        longest = std::max(longest, r.longest_us);
    }
    state.counters["frames"] = timed / static_cast<double>(state.iterations());
    state.counters["longest_us"] = longest;
}

void headless_run(benchmark::State& state, const Case& c) {
    double frames = 0, wall = 0;
    for (auto _ : state) {
        Run r;
        if (!played(state, c, r)) return;
        frames += r.frames;
        wall += r.wall_s;
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = frames / wall;
}

void show_level(benchmark::State& state, const fs::path& level, uint8_t style) {
    platform::MachineScope scope;
    platform::Machine& m = scope.machine();
    m.files.set_data_dir((source_dir / "data").string());
    reset_all_globals();
    getblocks();
    getlevel(level.string().c_str());
    m.set_mode(platform::Video::graphics_mode);
    gamepal();
    for (auto _ : state) {
        showlevel(style);
        benchmark::DoNotOptimize(m.video.memory()[0]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) level_dir = fs::absolute(argv[1]);
    std::vector<Case> all;
    try {
        all = cases();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voltrim-bench-game: %s\n", e.what());
        return 1;
    }
    for (const Case& c : all) {
        benchmark::RegisterBenchmark(("FrameWork/" + c.name).c_str(), frame_work, c)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("HeadlessRun/" + c.name).c_str(), headless_run, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    for (const fs::path& level : shipped_levels()) {
        for (const uint8_t style : {0, 1}) {
            const std::string name = "ShowLevel/" + level.stem().string() + "/" +
                                     std::to_string(style);
            benchmark::RegisterBenchmark(name.c_str(), show_level, level, style)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
