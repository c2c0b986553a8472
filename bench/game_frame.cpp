// The work of the game loop's frames, without the 30 ms wait: a whole game of a few hundred
// frames on a busy level, run in-process on a backend whose waits take no time. Not a test; it
// shows how much of a frame's 30 ms the work would add on this machine.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "platform/machine.h"
#include "player/sbdr.h"

namespace {

// A level as full as the shipped ones get: a frame of walls, platforms, slopes, a crawl tunnel,
// fire, teleporters, keys and doors. The player walks to the right along the bottom floor.
const char* const busylevel[20] = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
    "baaalaaaaaaaaasaaaaaaaaanaaaaafb",
    "bbbbbbbbbaaabbbbbbbbaaabbbbbbbbb",
    "baaaaaaaamaaaaaaaaaaaaaaoaaaaaab",
    "baaaaaaaamaaaaaaaaaaaaaaoaaaaaab",
    "baaacbbbbbbbdaaaaaacbbbbbbbdaaab",
    "baaaaaaaaaaaaaaaakaaaaaaaaaaaaab",
    "baaaaaaaaaaaaaaaakaaaaaaaaaaaaab",
    "bbbbbbgggggggbbbbbbbbbbaaaabbbbb",
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
    "baaaaarraaaaaaaaaaaaatuuuaaaaaab",
    "bbbbbbbbbbbbaaabbbbbbbbbbbbbbbbb",
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
    "baaakaaaaakaaaaaaaaakaaaaaaaaaab",
    "baaaaaaaaaaaaaaaahijaaaaaaaasaab",
    "baeaaaaaaaaaaaaabbbbbaaaaaaaaaab",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
};

// Waits take no time. The right arrow goes down in the first frame, Esc after `frames` frames.
class FrameCounter final : public platform::Backend {
public:
    explicit FrameCounter(unsigned frames) : frames_(frames) {}
    void wait(uint32_t ms) override {
        if (ms != 30) return;
        ++count_;
        if (count_ == 1) platform::pc().keyboard.send(0x4D);
        if (count_ == frames_) platform::pc().keyboard.send(0x01);
    }
    void poll(platform::InputPoint) override {}
    void block(platform::InputPoint) override { throw platform::RunEnded{}; }
    uint64_t now_ms() const override { return 0; }

private:
    unsigned frames_, count_ = 0;
};

void BM_GameFrames(benchmark::State& state) {
    const auto frames = static_cast<unsigned>(state.range(0));
    const std::filesystem::path home = std::filesystem::current_path();
    std::string scratch = (std::filesystem::temp_directory_path() / "voltrim-bench-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::filesystem::current_path(scratch);
    {
        std::ofstream out("level1.lvd");
        for (const char* row : busylevel) out << row << "\n";
    }
    platform::MachineScope scope;
    scope.machine().files.set_data_dir(VOLTRIM_SOURCE_DIR "/data");
    sb.getimages();  // the shipped sprite and pictures
    getblocks();
    for (auto _ : state) {
        FrameCounter backend(frames);
        scope.machine().attach(backend);
        reset_input_globals();
        std::strcpy(pw, "kwoz");
        ts(0, 'k', 'w', 'o', 'z');
        play();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(scratch);
}

}  // namespace

BENCHMARK(BM_GameFrames)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
