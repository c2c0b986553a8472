#include "platform/sdl/timeline.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// The headless backend's guard: this many input points in a row without progress, and any
// input point takes the next event as a blocking read would.
constexpr unsigned spin_limit = 1000;

}  // namespace

bool Timeline::begin() { return ++idle_points_ > spin_limit; }

Handover Timeline::wait(uint32_t ms, double real_ms) {
    polls_in_a_row_ = 0;
    const bool spinning = begin();
    if (ms > 0) {
        clock_ += ms;
        moved_at_ = real_ms;
        idle_points_ = 0;
        disarm();
        return Handover::now;
    }
    return spinning ? Handover::jump : Handover::none;
}

Handover Timeline::poll(InputPoint point, bool keys_waiting) {
    ++polls_in_a_row_;
    const bool spinning = begin();
    if (point == InputPoint::key_test && keys_waiting && !spinning) {
        polls_in_a_row_ = 0;
        disarm();
        return Handover::none;
    }
    bool& armed = armed_[static_cast<std::size_t>(point)];
    if (armed || spinning) {
        return Handover::jump;
    }
    armed = true;
    return Handover::none;
}

Handover Timeline::block() {
    polls_in_a_row_ = 0;
    begin();
    return Handover::jump;
}

uint64_t Timeline::hand_over(Handover how, double real_ms) {
    if (how == Handover::jump) {
        const double since = std::floor(real_ms - moved_at_);
        clock_ += static_cast<uint64_t>(std::max(1.0, since));
        moved_at_ = real_ms;
    }
    idle_points_ = 0;
    disarm();
    return clock_;
}

}  // namespace platform::sdl
