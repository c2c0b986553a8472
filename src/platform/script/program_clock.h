// The program's own time, the same in every backend: where input reaches the program and at which
// moment of its clock. A recording replayed headless, a script played in the window and the same
// script run headless therefore give the program the same input at the same input points.
//
// A wait of n ms from V moves the clock to V + n and hands over everything due up to then. When the
// program blocks on a read, or polls in a tight loop (the same kind of poll again with no wait and
// nothing handed over since the last one), and nothing is due, the clock jumps to the next input
// and hands it over; a poll that follows a wait or another kind of poll keeps the program's own
// timing, and so does a key test while keys wait in the BIOS buffer (the program is reading them,
// not idling). Far more input points in a row than any loop of the game makes between two waits,
// with no progress, and any input point jumps as a blocking read would: an unforeseen loop cannot
// hang a run.
//
// A run may have a time limit on this clock (--time-limit): a wait or a jump that would take the
// clock past it moves the clock to the limit, hands over what is due by then and ends the run with
// time_limit_status.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/backend.h"

namespace platform {

// The exit status of a run ended by its time limit.
constexpr int time_limit_status = 3;

// What brings the input: a script, a person at a window or a page, or both.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Asked at the start of every input point: true ends the run there (a script used up).
    virtual bool run_over(uint64_t clock) = 0;
    // Where the clock jumps: the time of the next input after `clock`, when one is known. A script
    // knows it at once; a person in front of a window is waited for here, until something comes.
    virtual std::optional<uint64_t> await_next_input(uint64_t clock) = 0;
    // Hands over, in order, everything due at or before `t`; whether anything was.
    virtual bool hand_over_until(uint64_t t) = 0;
    // The run ends at `clock`, its time limit, right after this.
    virtual void time_is_up(uint64_t /*clock*/) {}
};

class ProgramClock {
public:
    // `time_limit`: ms of this clock the run may last (none: no limit).
    explicit ProgramClock(InputSource& source, std::optional<uint32_t> time_limit = std::nullopt)
        : source_(source), limit_(time_limit) {}

    // Each call is one input point. False where the clock had to jump but no input is known yet:
    // the program idles until something comes (the backend waits for it, or ends the run when
    // nothing ever will).
    bool wait(uint32_t ms);
    // `keys_waiting`: the BIOS key buffer holds keys.
    bool poll(InputPoint point, bool keys_waiting);
    bool block();
    // The backend's own clock has reached the time limit (a person at a window, whose program may
    // idle in a wait that the clock does not count): the clock moves to the limit and the run
    // ends there, as at a wait past it. Nothing without a limit.
    void time_up();

    uint64_t now() const { return clock_; }

private:
    bool begin();  // true once the point counts as spinning
    bool hand_over_due();
    bool jump();
    void progress();
    void move_to(uint64_t t);

    InputSource& source_;
    std::optional<uint32_t> limit_;
    uint64_t clock_ = 0;
    std::array<bool, 3> armed_{};  // per kind of poll: the last one found nothing, no wait since
    unsigned idle_points_ = 0;     // input points in a row with no progress
};

}  // namespace platform
