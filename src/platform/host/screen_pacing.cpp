/*
 * Weighs the video generation, the cursor's blink phase and the time of the last picture to decide
 * when to show another. The calls build on each other: due, then new_picture, then shown once the
 * picture is out, with next_wake bounding the sleep between.
 */
#include "platform/host/screen_pacing.h"

#include <algorithm>
#include <cmath>

#include "platform/pc/machine.h"

namespace platform {

bool ScreenPacing::graphics() const { return machine_.video.mode() == Video::graphics_mode; }

bool ScreenPacing::cursor_blinks() const {
    return !graphics() && machine_.console.cursor_visible();
}

// At 300 ms the phase is 1, off; at 500 ms it is 2, on.
bool ScreenPacing::cursor_on(double now) const {
    return cursor_blinks() && static_cast<uint64_t>(now / blink_ms) % 2 == 0;
}

bool ScreenPacing::changed(double now) const {
    return machine_.video.generation() != shown_generation_ || cursor_on(now) != shown_cursor_;
}

bool ScreenPacing::due(double now, bool at_once) const {
    return dirty_ || (changed(now) && (at_once || gap_over_by(now)));
}

bool ScreenPacing::new_picture(bool cursor) {
    if (dirty_ || !shown_screen_.same(machine_.video, machine_.console, cursor)) return true;
    // Noting the generation and cursor makes changed false again, so the same screen is not
    // compared at each pass.
    shown_generation_ = machine_.video.generation();
    shown_cursor_ = cursor;
    return false;
}

void ScreenPacing::shown(double now, bool cursor) {
    shown_screen_.keep(machine_.video, machine_.console, cursor);
    shown_generation_ = machine_.video.generation();
    shown_cursor_ = cursor;
    last_present_ = now;
    dirty_ = false;
}

double ScreenPacing::next_wake(double now, double until) const {
    double at = until;
    // At 500 ms the next blink is at 690.
    if (cursor_blinks()) at = std::min(at, (std::floor(now / blink_ms) + 1) * blink_ms);
    if (changed(now) && !dirty_) at = std::min(at, last_present_ + present_gap_ms);
    return std::max(at, now);
}

}  // namespace platform
