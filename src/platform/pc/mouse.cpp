/*
 * Answers the mouse driver's calls from state the backends set, replying in the caller's
 * registers. The position is stored raw and clamped only when read.
 */
#include "platform/pc/mouse.h"

#include <algorithm>
#include <utility>

#include "platform/pc/machine.h"

namespace platform {

namespace {
constexpr uint16_t fn_reset = 0, fn_position = 3, fn_horizontal_range = 7;
constexpr int max_y = 199;
}  // namespace

void Mouse::interrupt(Regs& r) {
    if (!installed_) {
        if (r.ax == fn_reset) {
            r.ax = 0;
        }
        return;
    }
    switch (r.ax) {
    case fn_reset:
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case fn_position:
        // Polling first lets the backend deliver input before the registers are filled.
        machine_.backend().poll(InputPoint::mouse_read);
        ++reads_;
        r.bx = buttons_;
        r.cx = static_cast<uint16_t>(std::clamp(x_, min_x_, max_x_));
        r.dx = static_cast<uint16_t>(std::clamp(y_, 0, max_y));
        break;
    case fn_horizontal_range: {
        // Read as signed, FFFFh is -1. Reversed bounds are swapped because std::clamp needs them
        // in order.
        int lo = static_cast<int16_t>(r.cx), hi = static_cast<int16_t>(r.dx);
        if (lo > hi) {
            std::swap(lo, hi);
        }
        min_x_ = lo;
        max_x_ = hi;
        break;
    }
    default:
        break;
    }
}

}  // namespace platform
