// How well the window keeps the game's time: 1,000 frames of the game loop on the window backend,
// the player walking right, and the period between the returns of consecutive frame waits
// (median and 99th percentile), against the 30 ms wait plus the frame's work (the time from one
// wait's return to the next wait), and the CPU the process took meanwhile (getrusage, as a share
// of one core; presenting is CPU work too where the display has no GPU, as under Xvfb). Not a
// test: real time on a shared machine varies. Runs on the display SDL finds, or on SDL's offscreen
// driver when there is none. Then the idle editor's loop (the mouse, the keyboard, 5 ms) on a
// fresh window: how often it loops once nothing came for a while, how soon a key pushed from
// another thread reaches the program, how often it loops and how soon the pointer reaches it
// while a mouse reports a move every 10 ms and the loop draws the pointer where it is (the
// picture is shown at the loop's next wait), and that it keeps the game's pace while a script
// has lines to come.
//   voltrim-window-pacing [LEVEL_FILE]      (default: data/level1.lvd, else the busy fixture)
// One line per figure: "name: value (target ...: met|MISSED)".
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "game/game.h"
#include "game/state_dump.h"
#include "level/level.h"
#include "platform/pc/machine.h"
#include "platform/script/script.h"
#include "platform/sdl/window_backend.h"
#include "player/sbdr.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned frames_wanted = 1000;
constexpr uint32_t frame_ms = 30;
constexpr uint8_t right_make = 0x4D, esc_make = 0x01, esc_break = 0x81;

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Passes everything on to the window and times the frame waits; holds the right arrow (the
// keypad's) from the first frame and presses Esc once enough frames were timed.
class Pacer final : public platform::Backend {
public:
    explicit Pacer(platform::Backend& window) : window_(window) {}

    void wait(uint32_t ms_) override {
        const auto called = Clock::now();
        if (ms_ == frame_ms && in_frames_) {
            work.push_back(ms(called - returned_));
        }
        if (ms_ == frame_ms && !in_frames_) {
            // A game started: the keyboard handler is the game's, so the byte sets the key flag.
            platform::pc().keyboard.send(right_make);
        }
        if (ms_ == frame_ms && periods.size() + 1 >= frames_wanted) {
            platform::pc().keyboard.send(esc_make);
        }
        window_.wait(ms_);
        const auto now = Clock::now();
        if (ms_ == frame_ms && in_frames_) {
            periods.push_back(ms(now - returned_));
            if (periods.size() == 1) {
                cpu_first = cpu_seconds();
                first = now;
            }
            cpu_last = cpu_seconds();
            last = now;
        }
        if (ms_ != frame_ms && in_frames_) {
            platform::pc().keyboard.send(esc_break);
        }
        in_frames_ = ms_ == frame_ms;
        returned_ = now;
    }
    void poll(platform::InputPoint point) override {
        in_frames_ = false;
        window_.poll(point);
    }
    void block(platform::InputPoint point) override {
        in_frames_ = false;
        window_.block(point);
    }
    uint64_t now_ms() const override { return window_.now_ms(); }

    std::vector<double> periods, work;
    double cpu_first = 0, cpu_last = 0;  // process CPU seconds at the first and last period
    Clock::time_point first, last;

private:
    platform::Backend& window_;
    bool in_frames_ = false;
    Clock::time_point returned_;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

void figure(const char* name, double value, const char* unit, const char* target, bool met) {
    std::printf("%s: %.3f %s (target %s: %s)\n", name, value, unit, target, met ? "met" : "MISSED");
}

// The editor's loop: the mouse, the keyboard, 5 ms, until `until` says so. The loops made.
template <class Until>
int editor_loop(platform::Backend& backend, Until until) {
    int loops = 0;
    for (; !until(); ++loops) {
        backend.poll(platform::InputPoint::mouse_read);
        backend.poll(platform::InputPoint::key_test);
        backend.wait(5);
    }
    return loops;
}

// The idle editor's figures, each on a window of its own.
void idle_figures(const fs::path& data) {
    {
        platform::MachineScope scope;
        platform::Machine& m = scope.machine();
        m.files.set_data_dir(data.string());
        auto window = platform::make_window_backend(m, {});
        m.attach(*window);
        const auto start = Clock::now();
        const int loops = editor_loop(*window, [&] { return ms(Clock::now() - start) >= 800; });
        // 5 ms waits alone would be 160 loops; after a quarter of a second each sleeps up to 100 ms.
        figure("window idle editor, loops in 800 ms", loops, "", "20 to 80", loops > 20 && loops < 80);

        Clock::time_point pushed;
        std::thread person([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            pushed = Clock::now();
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = SDL_SCANCODE_A;
            SDL_PushEvent(&e);
        });
        editor_loop(*window, [&] { return !m.keyboard.buffer().empty(); });
        const double late = ms(Clock::now() - pushed);
        person.join();
        figure("window idle editor, key to the program", late, "ms", "under 15", late < 15);

        // The key let go, and the loop quiet again; then a mouse over the window, a move every
        // 10 ms for a second, each place the program reads timed from the first move it had not
        // seen yet.
        SDL_Event up{};
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        up.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_PushEvent(&up);
        const auto released = Clock::now();
        editor_loop(*window, [&] { return ms(Clock::now() - released) >= 400; });
        std::mutex lock;
        std::vector<Clock::time_point> moved;
        bool moving = true;
        std::thread mouse([&] {
            for (int i = 0; i < 100; ++i) {
                SDL_Event e{};
                e.type = SDL_MOUSEMOTION;
                e.motion.x = 100 + 3 * i;
                e.motion.y = 200;
                {
                    std::lock_guard<std::mutex> held(lock);
                    moved.push_back(Clock::now());
                }
                SDL_PushEvent(&e);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::lock_guard<std::mutex> held(lock);
            moving = false;
        });
        std::vector<double> lateness;
        std::size_t seen = 0;
        platform::Regs r;
        r.ax = 3;
        m.mouse.interrupt(r);
        int last_x = r.cx, mouse_loops = 0;
        const auto began = Clock::now();
        for (bool more = true; more; ++mouse_loops) {
            r.ax = 3;
            m.mouse.interrupt(r);
            {
                std::lock_guard<std::mutex> held(lock);
                if (r.cx != last_x) {
                    // The editor draws its pointer at the new place.
                    last_x = r.cx;
                    ++m.video.memory()[last_x / 2];
                    m.video.touch();
                    if (seen < moved.size()) lateness.push_back(ms(Clock::now() - moved[seen]));
                    seen = moved.size();
                }
                more = moving;
            }
            window->poll(platform::InputPoint::key_test);
            window->wait(5);
        }
        const double loops_a_second = mouse_loops / (ms(Clock::now() - began) / 1000);
        mouse.join();
        std::printf("window editor, the mouse moving, loops a second: %.1f\n", loops_a_second);
        if (!lateness.empty()) {
            figure("window editor, a move to the program, median", percentile(lateness, 50), "ms",
                   "under 30", percentile(lateness, 50) < 30);
            figure("window editor, a move to the program, longest", percentile(lateness, 100), "ms",
                   "under 30", percentile(lateness, 100) < 30);
        }
    }
    {
        platform::MachineScope scope;
        platform::Machine& m = scope.machine();
        m.files.set_data_dir(data.string());
        platform::LiveSession session;
        session.script = std::get<platform::script::Script>(platform::script::read_script("wait 1000\ntap a\n"));
        auto window = platform::make_window_backend(m, {}, std::move(session));
        m.attach(*window);
        const auto start = Clock::now();
        const int loops = editor_loop(*window, [&] { return ms(Clock::now() - start) >= 600; });
        figure("window editor loop with a script to come, loops in 600 ms", loops, "", "over 90", loops > 90);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path source = VOLTRIM_SOURCE_DIR;
    fs::path level = argc > 1 ? fs::absolute(argv[1]) : source / "data/level1.lvd";
    if (argc <= 1 && !fs::exists(level)) level = source / "bench/fixtures/busy.lvd";
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    const fs::path home = fs::current_path();
    const fs::path scratch =
        fs::temp_directory_path() / ("voltrim-pacing-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    fs::copy_file(level, scratch / "level1.lvd", fs::copy_options::overwrite_existing);
    fs::current_path(scratch);
    int status = 0;
    try {
        platform::MachineScope scope;
        platform::Machine& m = scope.machine();
        m.files.set_data_dir((source / "data").string());
        auto window = platform::make_window_backend(m, {});
        if (!window) throw std::runtime_error("no window");
        Pacer pacer(*window);
        m.attach(pacer);
        reset_all_globals();
        storepasswords();
        sb.getimages();
        getblocks();
        // The start password plays level1.lvd; a game that ends early (the exit, a trap) is
        // played again until enough frames were timed.
        while (pacer.periods.size() < frames_wanted - 1) {
            std::strcpy(pw, allpws[0]);
            const std::size_t before = pacer.periods.size();
            play();
            if (pacer.periods.size() == before) throw std::runtime_error("the game ran no frames");
        }
        const double seconds = ms(pacer.last - pacer.first) / 1000;
        const double cpu = (pacer.cpu_last - pacer.cpu_first) / seconds * 100;

        std::printf("video driver: %s, level %s, %zu frame periods\n", SDL_GetCurrentVideoDriver(),
                    level.filename().c_str(), pacer.periods.size());
        const double work = percentile(pacer.work, 50);
        const double median = percentile(pacer.periods, 50), p99 = percentile(pacer.periods, 99);
        std::printf("window frame work, median: %.3f ms\n", work);
        figure("window frame period, median", median, "ms", "30 + work + 0.3",
               std::abs(median - (frame_ms + work)) <= 0.3);
        figure("window frame period, 99th percentile", p99, "ms", "30 + work + 2",
               p99 - (frame_ms + work) <= 2);
        std::printf("window frame period, longest: %.3f ms\n",
                    *std::max_element(pacer.periods.begin(), pacer.periods.end()));
        figure("window game CPU", cpu, "% of one core", "under 10", cpu < 10);
        idle_figures(source / "data");
    } catch (const platform::RunEnded&) {
        std::fprintf(stderr, "voltrim-window-pacing: the window was closed\n");
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voltrim-window-pacing: %s\n", e.what());
        status = 1;
    }
    fs::current_path(home);
    fs::remove_all(scratch);
    return status;
}
