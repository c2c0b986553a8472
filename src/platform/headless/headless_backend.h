// Runs the PC without anyone: the program's clock from 0, moved only by its waits and jumps, and a
// script that brings the input and asks for the dumps. Stands in for the window, the keyboard, the
// mouse and real time; a wait takes no real time. Limits: nothing is shown, and the program sees
// input only at its input points (program_clock.h). The smallest complete backend: it adds only
// that the run ends where the program would idle with nothing left to come.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/backend.h"
#include "platform/script/program_clock.h"
#include "platform/script/script_player.h"

namespace platform::headless {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(Machine& machine, script::Script script, RepeatSettings repeat = {},
                    std::optional<uint32_t> time_limit = std::nullopt);

    void wait(uint32_t ms) override { go_on(clock_.wait(ms)); }
    void poll(InputPoint point) override;
    void block(InputPoint) override { go_on(clock_.block()); }
    uint64_t now_ms() const override { return clock_.now(); }

private:
    // Nothing will ever come: the run is over.
    static void go_on(bool handed) {
        if (!handed) throw RunEnded{0};
    }

    Machine& machine_;
    script::ScriptPlayer player_;
    ProgramClock clock_;
};

}  // namespace platform::headless
