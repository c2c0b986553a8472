// What the level solver costs: each shipped level, the way through the fall-through level, and
// the levels of tests/tools/levels, solved by `voltrim-level solve` as a user runs it, each in a
// process of its own, with the time it takes and the most memory it holds. Not a test: it
// measures real time. One line per level with its targets; the exit status is 1 when one is
// missed.
//   voltrim-bench-solver [RUNS]   (the median of RUNS runs, 3 by default)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    std::string name;
    std::vector<std::string> args;  // after "solve"
    double seconds_target;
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

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path source = VOLTRIM_SOURCE_DIR;
    // The data files and the levels in a scratch directory, as a designer has them.
    fs::path dir = fs::temp_directory_path() / ("voltrim-bench-solver-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(source / "data"))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "tests/tools/levels"))
        fs::copy_file(entry.path(), dir / entry.path().filename());

    std::vector<Case> cases;
    for (int n = 1; n <= 9; ++n) {
        std::string file = "level" + std::to_string(n) + ".lvd";
        cases.push_back({file, {file}, n == 1 ? 0.5 : 2.0});  // level 1 is the tutorial
    }
    cases.push_back({"level3.lvd --via-fall", {"level3.lvd", "--via-fall"}, 2.0});
    cases.push_back({"charged.lvx (a charged jump onto a two-block step)", {"charged.lvx"}, 2.0});
    cases.push_back({"farkey.lvx (the key at the far side from its door)", {"farkey.lvx"}, 2.0});
    cases.push_back({"shutdoor.lvx (a switch closes a door behind)", {"shutdoor.lvx"}, 2.0});
    cases.push_back({"pitfall.lvx (a fall into the fall-through level)", {"pitfall.lvx"}, 2.0});

    constexpr long memory_target_kb = 300 * 1024;
    bool all_met = true;
    // One figure a line, tab-separated, the first line the header: scripts/bench.sh puts it into
    // docs/performance.md as it stands.
    std::printf("level\twall s\tcpu s\ttarget s\tpeak MB (target: under %ld)\t\n",
                memory_target_kb / 1024);
    for (const Case& c : cases) {
        std::vector<Run> results;
        for (int i = 0; i < runs; ++i) results.push_back(run_solver(dir, c.args));
        std::sort(results.begin(), results.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        const Run& median = results[results.size() / 2];
        long peak = 0;
        for (const Run& r : results) peak = std::max(peak, r.peak_kb);
        bool met = median.status == 0 && median.seconds < c.seconds_target && peak < memory_target_kb;
        all_met &= met;
        std::printf("%s\t%.2f\t%.2f\t%.1f\t%.0f\t%s\n", c.name.c_str(), median.seconds, median.cpu,
                    c.seconds_target, peak / 1024.0,
                    median.status != 0 ? "NO WAY FOUND" : met ? "met" : "MISSED");
    }
    fs::remove_all(dir);
    return all_met ? 0 : 1;
}
