// What the level solver costs: each shipped level, the way through the fall-through level, and
// the levels of tests/tools/levels, solved by `voltrim-level solve` as a user runs it, each in a
// process of its own, with the time it takes and the most memory it holds; then a fixed set of
// random levels that have a way (made here from a fixed seed: every block kind, densities that
// vary, a way found by random play and replayed by the game's frame step). Not a test: it
// measures real time. One line per level with its targets, then the random set's figures; the
// exit status is 1 when a target is missed.
//   voltrim-bench-solver [RUNS [LEVELS [RANDOM.tsv [JOBS]]]]   (the median of RUNS runs, 3 by
//   default; LEVELS random levels, 300 by default; their table also into RANDOM.tsv; the random
//   levels solved with --jobs JOBS, by default one a core). The named levels are solved in one
//   process (--jobs 1), as their targets ask.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "level/level.h"
#include "platform/pc/data_dirs.h"
#include "platform/pc/machine.h"
#include "player/sbdr.h"
#include "tools/tools.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    std::string name;
    std::vector<std::string> args;  // after "solve"
    double seconds_target;
    long memory_target_mb = 100;
};

struct Run {
    double seconds = 0, cpu = 0;
    long peak_kb = 0;
    int status = -1;
};

// One solve in a child process in `dir`, its output thrown away.
Run run_solver(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv_text{VOLTRIM_LEVEL_TOOL, "solve"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);  // the child must not print what is buffered here
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run r;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peak_kb = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One frame of the game with `keys` held.
void play(uint8_t keys) {
    left = keys & tools::KEY_LEFT ? 1 : 0;
    right = keys & tools::KEY_RIGHT ? 1 : 0;
    up = keys & tools::KEY_UP ? 1 : 0;
    down = keys & tools::KEY_DOWN ? 1 : 0;
    physics_frame();
}

// A random level with a way of at most `most` frames: the level's 640 letters and the frames of
// the way random play found; nullopt when this draw gives none. Held keys change every few frames,
// as a player's do; the exit goes into the empty cell the feet first touched last, and the keys
// played to there are replayed with the exit in place.
struct RandomLevel {
    std::string text;
    int frames = 0;
};
std::optional<RandomLevel> random_level(std::mt19937& random, int most) {
    // Every block kind but the start and the exit, with more walls, crawl blocks or fire now and then.
    std::string kinds = "bcdghijklmnopqrstuvwxy";
    kinds.append(1 + random() % 12, 'b').append(random() % 4, 'g').append(random() % 3, 'r');
    const double density = 0.1 + (random() % 30) / 100.0;
    std::string text;
    for (int i = 0; i < ROWS * COLS; ++i) {
        text += std::uniform_real_distribution<>(0, 1)(random) < density ? kinds[random() % kinds.size()] : 'a';
    }
    for (int c = 0; c < COLS; ++c) text[19 * COLS + c] = random() % 8 ? 'b' : 'a';  // a floor, mostly
    const int start = (2 + random() % 16) * COLS + random() % COLS;
    text[start] = 'e';
    text[start + COLS] = 'b';
    std::ofstream("random.lvx", std::ios::binary) << text;

    tools::SolveOptions options;
    options.follow_fall = false;
    std::vector<uint8_t> keys;
    std::map<int, int> first_touch;  // cell -> frame
    tools::start_level("random.lvx", options);
    unsigned held = 0;
    for (int frame = 1; frame <= most && ext == 0; ++frame) {
        if (frame == 1) held = 0;
        else if (random() % 8 == 0) held = random() % 16;
        keys.push_back(static_cast<uint8_t>(held));
        play(keys.back());
        if (ext != 0) break;
        int row = static_cast<int>((sb.y + 9) / 10);
        for (float b : {0.0f, 9.0f}) {
            int col = static_cast<int>((sb.x + b) / 10);
            if (row < 0 || row >= ROWS || col < 0 || col >= COLS) continue;
            if (text[row * COLS + col] == 'a') first_touch.try_emplace(row * COLS + col, frame);
        }
    }
    if (first_touch.empty()) return std::nullopt;
    auto last = std::max_element(first_touch.begin(), first_touch.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (last->second < 30) return std::nullopt;
    text[last->first] = 'f';
    std::ofstream("random.lvx", std::ios::binary | std::ios::trunc) << text;
    auto checked = tools::check_level("random.lvx");
    if (!checked || std::any_of(checked->findings.begin(), checked->findings.end(), [](const auto& f) { return f.fatal; }))
        return std::nullopt;
    // The way, replayed with the exit in place, ends there.
    tools::start_level("random.lvx", options);
    for (int frame = 0; frame < last->second && ext == 0; ++frame) {
        play(keys[frame]);
    }
    if (ext != 1) return std::nullopt;
    return RandomLevel{text, last->second};
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(std::ceil(q * v.size())) - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    int random_count = argc > 2 ? std::max(0, std::atoi(argv[2])) : 300;
    const char* random_table = argc > 3 ? argv[3] : nullptr;
    const std::string random_jobs = argc > 4 ? argv[4] : "";
    const fs::path source = VOLTRIM_SOURCE_DIR;
    // The data files and the levels in a scratch directory, as a designer has them.
    fs::path dir = fs::temp_directory_path() / ("voltrim-bench-solver-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(source / "data"))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "tests/tools/levels"))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());

    std::vector<Case> cases;
    for (int n = 1; n <= 9; ++n) {
        std::string file = "level" + std::to_string(n) + ".lvd";
        cases.push_back({file, {file, "--jobs", "1"}, 0.5});
    }
    cases.push_back({"level3.lvd --via-fall", {"level3.lvd", "--via-fall", "--jobs", "1"}, 0.5});
    cases.push_back({"charged.lvx (a charged jump onto a two-block step)", {"charged.lvx", "--jobs", "1"}, 2.0, 300});
    cases.push_back({"farkey.lvx (the key at the far side from its door)", {"farkey.lvx", "--jobs", "1"}, 0.5});
    cases.push_back({"shutdoor.lvx (a switch closes a door behind)", {"shutdoor.lvx", "--jobs", "1"}, 2.0, 300});
    cases.push_back({"pitfall.lvx (a fall into the fall-through level)", {"pitfall.lvx", "--jobs", "1"}, 2.0, 300});

    constexpr long memory_target_kb = 300 * 1024;
    bool all_met = true;
    // One figure a line, tab-separated, the first line the header: scripts/bench.sh puts it into
    // docs/performance.md as it stands.
    std::printf("level (one process)\twall s\tcpu s\ttarget s\tpeak MB\ttarget MB\t\n");
    for (const Case& c : cases) {
        std::vector<Run> results;
        for (int i = 0; i < runs; ++i) results.push_back(run_solver(dir, c.args));
        std::sort(results.begin(), results.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        const Run& median = results[results.size() / 2];
        long peak = 0;
        for (const Run& r : results) peak = std::max(peak, r.peak_kb);
        bool met = median.status == 0 && median.seconds < c.seconds_target && peak < c.memory_target_mb * 1024;
        all_met &= met;
        std::printf("%s\t%.2f\t%.2f\t%.1f\t%.0f\t%ld\t%s\n", c.name.c_str(), median.seconds, median.cpu,
                    c.seconds_target, peak / 1024.0, c.memory_target_mb,
                    median.status != 0 ? "NO WAY FOUND" : met ? "met" : "MISSED");
    }

    // The random set, made in the scratch directory with the game's own frame step.
    platform::pc().files.set_data_dirs({dir.string()});
    fs::current_path(dir);
    std::mt19937 random(20240601);
    std::vector<double> seconds;
    int exit3 = 0, refused = 0;
    long peak_kb = 0;
    double slowest = 0;
    std::string slowest_name;
    for (int made = 0, tries = 0; made < random_count && tries < 200 * random_count; ++tries) {
        std::optional<RandomLevel> level = random_level(random, 600);
        if (!level) continue;
        std::string name = "r" + std::to_string(made++) + ".lvx";
        std::ofstream(dir / name, std::ios::binary) << level->text;
        std::vector<std::string> args{name, "--max-time", "10"};
        if (!random_jobs.empty()) args.insert(args.end(), {"--jobs", random_jobs});
        Run r = run_solver(dir, args);
        seconds.push_back(r.seconds);
        peak_kb = std::max(peak_kb, r.peak_kb);
        exit3 += r.status == 3;
        refused += r.status != 0 && r.status != 3;
        if (r.seconds > slowest) slowest = r.seconds, slowest_name = name + " (" + std::to_string(level->frames) + " frames by random play)";
    }
    if (!seconds.empty()) {
        double under2 = std::count_if(seconds.begin(), seconds.end(), [](double s) { return s < 2.0; }) * 100.0 / seconds.size();
        bool met = under2 >= 95 && exit3 == 0 && refused == 0 && peak_kb < memory_target_kb;
        all_met &= met;
        double load[3] = {};
        getloadavg(load, 3);
        char text[2048];
        std::snprintf(text, sizeof text,
                      "random levels (seed 20240601, ways of up to 600 frames, --jobs %s)\tfigure\t\n"
                      "levels\t%zu\t\n"
                      "wall s: median, p90, p99, max\t%.2f, %.2f, %.2f, %.2f\t\n"
                      "slowest\t%s\t\n"
                      "solved under 2 s\t%.1f %%\t%s (target: 95 %%)\n"
                      "exit 3 within 10 s (none found)\t%d\t%s (target: none)\n"
                      "other answers (no way, refused)\t%d\t%s (every level has a way)\n"
                      "peak MB\t%.0f\t%s (target: under 300)\n"
                      "load average\t%.1f %.1f %.1f\t\n",
                      random_jobs.empty() ? "one a core" : random_jobs.c_str(), seconds.size(), quantile(seconds, 0.5), quantile(seconds, 0.9), quantile(seconds, 0.99),
                      quantile(seconds, 1.0), slowest_name.c_str(), under2, under2 >= 95 ? "met" : "MISSED", exit3,
                      exit3 == 0 ? "met" : "MISSED", refused, refused == 0 ? "met" : "MISSED", peak_kb / 1024.0,
                      peak_kb < memory_target_kb ? "met" : "MISSED", load[0], load[1], load[2]);
        std::printf("\n%s", text);
        if (random_table) std::ofstream(random_table) << text;
    }
    fs::current_path(source);
    fs::remove_all(dir);
    return all_met ? 0 : 1;
}
