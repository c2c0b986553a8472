// What one picture costs the window: the conversion of the screen through the DAC (or of the
// text screen through the font), and the present (comparison with the picture shown, conversion,
// scaling and sending the changed rows) of game frames: each level drawn by the game, its fire
// and teleporter colours cycled and the sprite one pixel further every frame, as in play. Also the
// present of an unchanged screen (the idle editor re-plotting its cursor) and of the text cursor's
// blink. CPU time is the process's, in case a renderer rasterises on threads of its own. Runs on
// the display SDL finds, or on SDL's offscreen driver when there is none.
//   Convert/<mode>
//   Present/<level>/<window>   window: 960x720 (the opening size on a 1280 x 1024 display), other
//                              sizes, integer scaling
//   PresentUnchanged, PresentCursorBlink
// Levels: data/level*.lvd (or those of LEVEL_DIR); bench/fixtures/busy.lvd while none is shipped.
//   voltrim-bench-present [benchmark options] [LEVEL_DIR]
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/state_dump.h"
#include "level/level.h"
#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "platform/sdl/display.h"
#include "player/sbdr.h"

namespace {

namespace fs = std::filesystem;
using platform::Video;
using platform::sdl::Display;
using platform::sdl::DisplayOptions;

const fs::path source_dir = VOLTRIM_SOURCE_DIR;

fs::path level_dir = source_dir / "data";

std::vector<fs::path> levels() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(level_dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("level") && name.ends_with(".lvd")) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    if (found.empty()) found.push_back(source_dir / "bench/fixtures/busy.lvd");
    return found;
}

// A fresh machine with the game's pictures, in graphics mode with the game palette.
class Game {
public:
    Game() {
        scope_.machine().files.set_data_dir((source_dir / "data").string());
        reset_all_globals();
        sb.getimages();
        getblocks();
    }
    platform::Machine& machine() { return scope_.machine(); }

    void start(const fs::path& level) {
        getlevel(level.string().c_str());
        machine().set_mode(Video::graphics_mode);
        gamepal();
        showlevel(0);
    }
    // One game frame's drawing: the colour cycles, the sprite a pixel on, the level over it.
    void frame() {
        burnfire();
        teleportlight();
        sb.delr(0, x_, 100);
        x_ = static_cast<int16_t>((x_ + 1) % 310);
        sb.drawr(0, x_, 100);
        showlevel(0);
    }

private:
    platform::MachineScope scope_;
    int16_t x_ = 0;
};

std::unique_ptr<Display> open_display(benchmark::State& state, const DisplayOptions& options) {
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    try {
        auto display = std::make_unique<Display>(options);
        state.SetLabel(display->renderer_name());
        return display;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// Times the present alone: the game's own drawing between presents is left out.
template <typename Step>
void timed_presents(benchmark::State& state, Game& game, Display& display, Step step) {
    display.show(game.machine().video, game.machine().console, false);
    for (auto _ : state) {
        const bool cursor = step();
        const auto start = std::chrono::steady_clock::now();
        display.show(game.machine().video, game.machine().console, cursor);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void convert(benchmark::State& state, uint8_t mode) {
    Game game;
    if (mode == Video::graphics_mode) {
        game.start(levels().front());
    } else {
        game.machine().set_mode(Video::text_mode);
        game.machine().console.write("Start game with the above password");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            platform::render_screen(game.machine().video, game.machine().console, true));
    }
}

void present_game(benchmark::State& state, const fs::path& level, DisplayOptions options) {
    Game game;
    auto display = open_display(state, options);
    if (!display) return;
    game.start(level);
    timed_presents(state, game, *display, [&] {
        game.frame();
        return false;
    });
}

void present_unchanged(benchmark::State& state) {
    Game game;
    auto display = open_display(state, {});
    if (!display) return;
    game.start(levels().front());
    timed_presents(state, game, *display, [&] {
        game.machine().video.touch();  // the editor's cursor, re-plotted where it was
        return false;
    });
}

void present_cursor_blink(benchmark::State& state) {
    Game game;
    auto display = open_display(state, {});
    if (!display) return;
    game.machine().set_mode(Video::text_mode);
    game.machine().console.write("Are you sure you want to quit?");
    game.machine().console.set_cursor_visible(true);
    bool on = false;
    timed_presents(state, game, *display, [&] { return on = !on; });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) level_dir = fs::absolute(argv[1]);
    benchmark::RegisterBenchmark("Convert/graphics", convert, Video::graphics_mode)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Convert/text", convert, Video::text_mode)
        ->Unit(benchmark::kMicrosecond);
    struct Window {
        const char* name;
        DisplayOptions options;
    };
    // The window's opening size on the benchmark's 1280 x 1024 display, then other sizes.
    const Window start{"960x720", {false, 3, false}};
    const Window larger[] = {{"640x480", {false, 2, false}},
                             {"1280x960", {false, 4, false}},
                             {"960x720-integer", {false, 3, true}}};
    const std::vector<fs::path> all = levels();
    const auto add = [](const fs::path& level, const Window& w) {
        const std::string name = "Present/" + level.stem().string() + "/" + w.name;
        benchmark::RegisterBenchmark(name.c_str(), present_game, level, w.options)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    };
    for (const fs::path& level : all) add(level, start);
    for (const Window& w : larger) add(all.front(), w);
    benchmark::RegisterBenchmark("PresentUnchanged", present_unchanged)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PresentCursorBlink", present_cursor_blink)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
