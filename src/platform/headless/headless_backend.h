// Runs the PC without anyone: a virtual clock from 0 that only waits move, and a script that
// brings the input and asks for the dumps. Stands in for the window, the keyboard, the mouse and
// real time. Limits: nothing is shown, and the program sees input only at its input points.
//
// Timeline. A wait of n ms from V carries out every line due up to V + n at its end and sets the
// clock to V + n. When the program blocks on a read, or polls in a tight loop (the same kind of
// poll again with no wait and nothing handed over since the last one), and nothing is due, the
// clock jumps to the next line or repeat and carries it out; a poll that follows a wait or another
// kind of poll keeps the program's own timing, and so does a key test while keys wait in the BIOS
// buffer (the program is reading them, not idling). Once every line is carried out and the clock has
// reached the script's end, the next input point ends the run with status 0; it also ends when the
// program blocks or spins and nothing is left to deliver.
#pragma once
#include <array>
#include <cstdint>

#include "platform/backend.h"
#include "platform/headless/script_player.h"

namespace platform::headless {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(Machine& machine, Script script, RepeatSettings repeat = {});

    void wait(uint32_t ms) override;
    void poll(InputPoint point) override;
    void block(InputPoint point) override;
    uint64_t now_ms() const override { return clock_; }

private:
    // Start of every input point: the end of the run, and the guard against a program that spins
    // through input points (of kinds the tight-poll rule does not see) without the clock moving.
    bool begin_input_point();
    bool carry_out_due();
    void jump_to_next_event();
    void disarm() { armed_.fill(false); }

    Machine& machine_;
    ScriptPlayer player_;
    uint64_t clock_ = 0;
    std::array<bool, 3> armed_{};  // per kind of poll: the last one found nothing, no wait since
    unsigned idle_points_ = 0;     // input points in a row with no progress
};

}  // namespace platform::headless
