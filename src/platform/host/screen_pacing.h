// When a backend with a person in front of it (the window, the page) shows the screen again: when
// it changed, or the text cursor blinked, at most about 60 pictures a second, and at once when the
// host asks for the picture anew (uncovered, resized). The cursor blinks on the real clock. A
// screen that was drawn again as it was is no new picture: it is not shown again.
#pragma once
#include <cstdint>

#include "platform/host/shown_screen.h"

namespace platform {

class Machine;

class ScreenPacing {
public:
    static constexpr double blink_ms = 230;       // the text cursor's on and off phases
    static constexpr double present_gap_ms = 16;  // at most about 60 pictures a second

    explicit ScreenPacing(const Machine& machine) : machine_(machine) {}

    bool graphics() const;
    // The text cursor is shown at `now`, in its "on" phase.
    bool cursor_on(double now) const;
    // The screen is to be shown at `now`; `at_once`: a change is shown even within the gap after
    // the last picture.
    bool due(double now, bool at_once = false) const;
    // The gap after the last picture is over by `t`.
    bool gap_over_by(double t) const { return t >= next_picture_at(); }
    // The first moment at which another picture may be shown.
    double next_picture_at() const { return last_present_ + present_gap_ms; }
    // The screen due, the cursor on or off, is a picture other than the one shown, or the host
    // lost that one. When it is not, it counts as shown, and the gap stays as it was.
    bool new_picture(bool cursor);
    // It was shown at `now`, the cursor on or off.
    void shown(double now, bool cursor);
    // The real clock starts again at 0 (after a slow first picture).
    void clock_restarted() { last_present_ = -present_gap_ms; }
    // The host lost the picture: show it at the next chance.
    void redraw() { dirty_ = true; }
    // The first moment before `until` at which something is to be shown that no event announces
    // (a blink, a changed screen held back by the gap), or `until`.
    double next_wake(double now, double until) const;

private:
    bool cursor_blinks() const;
    bool changed(double now) const;

    const Machine& machine_;
    ShownScreen shown_screen_;
    uint64_t shown_generation_ = ~uint64_t{0};
    bool shown_cursor_ = false;
    double last_present_ = -present_gap_ms;
    bool dirty_ = true;
};

}  // namespace platform
