#include "platform/host/live_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/pc/machine.h"

namespace platform {
namespace {

// A backend that sleeps looks at the clock at least this often.
constexpr double longest_sleep_ms = 100;
// A loop that polls for input between waits this short, and that nothing reached for this long,
// is idling (the editor: the mouse, the keyboard, 5 ms).
constexpr uint32_t short_wait_ms = 10;
constexpr double quiet_ms = 250;

}  // namespace

LiveBackend::LiveBackend(Machine& machine, LiveSession session)
    : machine_(machine),
      host_(session.repeat),
      recorder_(std::move(session.recorder)),
      clock_(*this, session.time_limit),
      time_limit_(session.time_limit),
      replay_(session.script && session.script->brings_input()) {
    if (session.script) {
        script_.emplace(machine, std::move(*session.script), session.repeat);
        script_->record_into(recorder_.get());
    }
}

// A wait sleeps once, through the host's events, and takes them at its end, still in time for the
// input point the wait is. (A key pressed meanwhile therefore starts its repeat from there, at
// most one wait late.)
//
// The editor waits 5 ms two hundred times a second between looks at the mouse and the keyboard,
// and waking that often costs a machine more than all the editor does. When such a loop has had
// nothing for a while, its wait sleeps until the person does something (or the next thing due),
// and the program goes on at once from there: the screen cannot change until then, and the
// program's clock, and so a replay of the session, is the same. A script's lines come at the
// game's pace, so while one has lines to come, waits keep their time.
void LiveBackend::wait(uint32_t ms) {
    const double deadline = real_ms() + ms;
    pump();
    if (idling(ms)) idle();
    do {
        sleep_until(deadline);
        pump();
    } while (real_ms() < deadline);
    polled_ = false;
    if (!clock_.wait(ms)) nothing_comes();
}

bool LiveBackend::idling(uint32_t ms) {
    return ms <= short_wait_ms && polled_ && host_.queue().empty() &&
           real_ms() - input_at_ >= quiet_ms && !(script_ && script_->next_input());
}

void LiveBackend::poll(InputPoint point) {
    polled_ = true;
    pump();
    if (!clock_.poll(point, !machine_.keyboard.buffer().empty())) nothing_comes();
}

void LiveBackend::block(InputPoint) {
    pump();
    while (!clock_.block()) nothing_comes();
}

void LiveBackend::nothing_comes() {
    double until = std::numeric_limits<double>::infinity();  // the wake rule says when to look
    if (script_) {
        // Nothing the script holds is still to come: the run ends as a headless one ends here,
        // once the script's end (or the time limit) has come at the game's pace.
        uint64_t end = std::max(script_->end(), clock_.now());
        if (time_limit_) end = std::min<uint64_t>(end, *time_limit_);
        const double due = moved_at_ + static_cast<double>(end - clock_.now());
        if (real_ms() >= due) end_run();
        until = std::min(until, due);
    }
    if (time_limit_ && !replay_) until = std::min(until, static_cast<double>(*time_limit_));
    idle_until(until);
    pump();
}

void LiveBackend::pump() {
    take_events();
    host_.repeats_until(static_cast<uint64_t>(real_ms()));
    if (replay_) {
        host_.queue().clear();
    } else if (time_limit_ && real_ms() >= *time_limit_) {
        clock_.time_up();
    }
}

void LiveBackend::idle() { idle_until(std::numeric_limits<double>::infinity()); }

// The program draws nothing while it idles here: what it drew is shown before a sleep that lasts
// past the gap between pictures, rather than by waking at the gap's end.
//
// What the person does within the gap after a picture is taken at the gap's end, all of it at
// once: a picture of it could not be shown sooner. So a mouse that reports a hundred times a
// second moves the editor's pointer at the screen's pace, one wake-up a picture, and anything
// after the gap wakes the program at once.
void LiveBackend::idle_until(double real) {
    present_if_due(pacing_.gap_over_by(real));
    double now = real_ms();
    const double until = next_wake(now, real);
    const double picture = std::min(until, pacing_.next_picture_at());
    if (picture > now) {
        sleep_through(picture);
        pump();
        if (!host_.queue().empty()) return;
        present_if_due(pacing_.gap_over_by(real));  // the host lost the picture meanwhile
        now = real_ms();
    }
    if (until > now) sleep_on_events(until);
}

void LiveBackend::sleep_until(double real) {
    present_if_due();
    const double now = real_ms();
    const double until = next_wake(now, real);
    if (until > now) sleep_through(until);
}

double LiveBackend::next_wake(double now, double until) const {
    double at = std::min(until, now + longest_sleep_ms);
    if (const std::optional<uint64_t> repeat = host_.next_repeat()) {
        at = std::min(at, static_cast<double>(*repeat));
    }
    if (const std::optional<double> own = own_wake(now)) at = std::min(at, *own);
    return pacing_.next_wake(now, at);
}

void LiveBackend::present_if_due(bool at_once) {
    const double now = real_ms();
    if (!pacing_.due(now, at_once)) return;
    const bool cursor = pacing_.cursor_on(now);
    if (!pacing_.new_picture(cursor)) return;
    show(cursor);
    pacing_.shown(now, cursor);
}

void LiveBackend::end_run() {
    if (recorder_) recorder_->finish(clock_.now());
    throw RunEnded{0};
}

bool LiveBackend::run_over(uint64_t clock) {
    if (!script_ || !script_->run_over(clock)) return false;
    if (recorder_) recorder_->finish(clock);
    return true;
}

void LiveBackend::time_is_up(uint64_t clock) {
    if (recorder_) recorder_->finish(clock);
}

// Sleeps until the person does something or the script's next line is due at the game's pace.
std::optional<uint64_t> LiveBackend::await_next_input(uint64_t clock) {
    for (;;) {
        std::optional<uint64_t> line = script_ ? script_->next_input() : std::nullopt;
        if (!host_.queue().empty()) {
            const double since = std::floor(real_ms() - moved_at_);
            const uint64_t at = clock + static_cast<uint64_t>(std::max(1.0, since));
            return line ? std::min(*line, at) : at;
        }
        if (!line) return std::nullopt;
        // The line comes at the game's pace: as long after the clock last moved as the script says.
        const double due = moved_at_ + static_cast<double>(*line - clock);
        if (real_ms() >= due) return line;
        idle_until(due);
        pump();
    }
}

bool LiveBackend::hand_over_until(uint64_t t) {
    const bool moved = t > looked_at_;
    if (moved) {
        looked_at_ = t;
        moved_at_ = real_ms();
    }
    bool any = script_ && script_->hand_over_until(t);
    bool busy = any;
    if (moved && !host_.queue().empty()) {
        busy = hand_over_host(t) || busy;
        any = true;
    }
    if (busy) input_at_ = real_ms();
    return any;
}

// The queue goes over as far as it goes at one input point: a mouse button that changes twice
// waits for the next one, so that a quick click is still seen.
bool LiveBackend::hand_over_host(uint64_t t) {
    std::deque<PcInput>& queue = host_.queue();
    uint16_t changed = 0;
    bool more_than_moves = false;
    while (!queue.empty()) {
        const PcInput& in = queue.front();
        if (in.kind == PcInput::Kind::button) {
            if (changed & in.button) break;
            changed |= in.button;
        }
        more_than_moves = more_than_moves || in.kind != PcInput::Kind::move;
        if (recorder_) recorder_->record(t, in);
        hand_over(machine_, in);
        queue.pop_front();
    }
    return more_than_moves;
}

}  // namespace platform
