#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"

namespace platform::headless {
namespace {

// Input points in a row without the clock moving or anything handed over, after which any input
// point takes the next event as a blocking read would. Far more than any loop of the game makes
// between two waits; it only keeps an unforeseen loop from hanging the run.
constexpr unsigned spin_limit = 1000;

}  // namespace

HeadlessBackend::HeadlessBackend(Machine& machine, Script script, RepeatSettings repeat)
    : machine_(machine), player_(machine, std::move(script), repeat) {}

bool HeadlessBackend::begin_input_point() {
    if (player_.lines_done() && clock_ >= player_.end_time()) throw RunEnded{0};
    return ++idle_points_ > spin_limit;
}

bool HeadlessBackend::carry_out_due() {
    if (player_.carry_out_until(clock_) == 0) return false;
    idle_points_ = 0;
    disarm();
    return true;
}

void HeadlessBackend::jump_to_next_event() {
    std::optional<uint64_t> next = player_.next_event();
    if (!next) throw RunEnded{0};  // nothing will ever come
    clock_ = std::max(clock_, *next);
    player_.carry_out_until(clock_);
    idle_points_ = 0;
    disarm();
}

void HeadlessBackend::wait(uint32_t ms) {
    bool spinning = begin_input_point();
    if (ms > 0) {
        clock_ += ms;
        idle_points_ = 0;
        disarm();
    }
    if (!carry_out_due() && spinning) jump_to_next_event();
}

void HeadlessBackend::poll(InputPoint point) {
    bool spinning = begin_input_point();
    if (carry_out_due()) return;
    if (point == InputPoint::key_test && !machine_.keyboard.buffer().empty() && !spinning) {
        disarm();  // keys are waiting: the program is busy reading them
        return;
    }
    bool& armed = armed_[static_cast<std::size_t>(point)];
    if (armed || spinning) {
        jump_to_next_event();
    } else {
        armed = true;
    }
}

void HeadlessBackend::block(InputPoint) {
    begin_input_point();
    if (!carry_out_due()) jump_to_next_event();
}

}  // namespace platform::headless
