#include "platform/script/program_clock.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// Input points in a row without the clock moving or anything handed over, after which any input
// point takes the next input as a blocking read would.
constexpr unsigned spin_limit = 1000;

}  // namespace

bool ProgramClock::begin() {
    if (source_.run_over(clock_)) throw RunEnded{0};
    return ++idle_points_ > spin_limit;
}

void ProgramClock::move_to(uint64_t t) {
    if (limit_ && t > *limit_) {
        // What is due by the limit still happens: a dump at the limit is written.
        clock_ = *limit_;
        source_.hand_over_until(clock_);
        source_.time_is_up(clock_);
        std::fprintf(stderr, "voltrim: the run reached its time limit of %u ms\n", *limit_);
        throw RunEnded{time_limit_status};
    }
    clock_ = t;
}

void ProgramClock::progress() {
    idle_points_ = 0;
    armed_.fill(false);
}

bool ProgramClock::hand_over_due() {
    if (!source_.hand_over_until(clock_)) return false;
    progress();
    return true;
}

bool ProgramClock::jump() {
    std::optional<uint64_t> next = source_.await_next_input(clock_);
    if (!next) return false;
    move_to(std::max(clock_, *next));
    source_.hand_over_until(clock_);
    progress();
    return true;
}

bool ProgramClock::wait(uint32_t ms) {
    const bool spinning = begin();
    if (ms > 0) {
        move_to(clock_ + ms);
        progress();
    }
    if (!hand_over_due() && spinning) return jump();
    return true;
}

bool ProgramClock::poll(InputPoint point, bool keys_waiting) {
    const bool spinning = begin();
    if (hand_over_due()) return true;
    if (point == InputPoint::key_test && keys_waiting && !spinning) {
        armed_.fill(false);  // keys are waiting: the program is busy reading them
        return true;
    }
    bool& armed = armed_[static_cast<std::size_t>(point)];
    if (armed || spinning) return jump();
    armed = true;
    return true;
}

void ProgramClock::time_up() {
    if (limit_) move_to(uint64_t{*limit_} + 1);
}

bool ProgramClock::block() {
    begin();
    return hand_over_due() || jump();
}

}  // namespace platform
