// How well the window keeps the game's time and how little an idle menu costs: 300 waits of
// 30 ms, each after a changed picture as in a game frame (median and 99th percentile of the period
// between returns), and the CPU that loops of key-waiting tests and of mouse reads take while
// nothing happens (getrusage, as a share of one core; presenting is CPU work too where the
// display has no GPU, as under Xvfb). Not a test: real time on a shared machine
// varies. Runs on the display SDL finds, or on SDL's offscreen driver when there is none.
//   voltrim-window-pacing [SECONDS_PER_POLLING_LOOP]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/sdl/window_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <typename Poll>
void polling_loop(const char* what, double seconds, Poll poll) {
    const double cpu0 = cpu_seconds();
    const auto start = Clock::now();
    unsigned long polls = 0;
    while (ms_since(start) < seconds * 1000) {
        poll();
        ++polls;
    }
    const double wall = ms_since(start) / 1000;
    const double share = (cpu_seconds() - cpu0) / wall * 100;
    std::printf("%-34s %5.2f %% of one core, %.0f polls a second  (target under 5 %%: %s)\n",
                what, share, polls / wall, share < 5 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    try {
        platform::MachineScope scope;
        platform::Machine& m = scope.machine();
        auto backend = platform::make_window_backend(m, {});
        m.attach(*backend);
        std::printf("video driver: %s\n", SDL_GetCurrentVideoDriver());

        m.set_mode(platform::Video::graphics_mode);
        std::vector<double> periods;
        auto last = Clock::now();
        for (int frame = 0; frame < 300; ++frame) {
            m.video.memory()[frame * 97 % 64000] = static_cast<uint8_t>(frame);
            m.video.touch();
            backend->wait(30);
            const auto now = Clock::now();
            periods.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        std::sort(periods.begin(), periods.end());
        const double median = periods[periods.size() / 2];
        const double p99 = periods[(periods.size() * 99 + 99) / 100 - 1];
        std::printf("300 waits of 30 ms: median %.3f ms (target within 0.3: %s), "
                    "99th percentile %.3f ms (target within 2: %s), longest %.3f ms\n",
                    median, std::abs(median - 30) <= 0.3 ? "met" : "MISSED", p99,
                    std::abs(p99 - 30) <= 2 ? "met" : "MISSED", periods.back());

        // The quit confirmation polls the keyboard over the menu, cursor hidden.
        m.set_mode(platform::Video::text_mode);
        m.console.set_cursor_visible(false);
        polling_loop("key-waiting test, nothing typed:", seconds,
                     [&] { m.keyboard.key_waiting(); });
        // With the cursor shown, each of its blinks is a picture to present.
        m.console.set_cursor_visible(true);
        polling_loop("the same, cursor blinking:", seconds, [&] { m.keyboard.key_waiting(); });
        m.set_mode(platform::Video::graphics_mode);
        polling_loop("mouse read, pointer still:", seconds, [&] {
            platform::Regs r;
            r.ax = 3;
            m.mouse.interrupt(r);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voltrim-window-pacing: %s\n", e.what());
        return 1;
    }
    return 0;
}
