/*
 * Counts, over all pads, how many controls hold each key, so that overlapping controls give one
 * press and one release. A button change goes straight to the private set; a stick value first
 * becomes a position of -1, 0 or 1, then changes to two opposite controls. Losing a pad or the
 * focus lets go through the same set, which keeps flags and counts in step.
 */
#include "platform/host/pad_keys.h"

#include <iterator>

namespace platform {

namespace {

constexpr KeyCode up_key{0x48, true}, down_key{0x50, true}, left_key{0x4B, true},
    right_key{0x4D, true}, enter_key{0x1C, false}, esc_key{0x01, false}, a_key{0x1E, false},
    z_key{0x2C, false}, y_key{0x15, false}, n_key{0x31, false};

// The key each control stands for, in the order of PadKeys::Control.
constexpr KeyCode control_key[] = {up_key,    down_key, left_key, right_key, up_key, down_key,
                                   enter_key, esc_key,  up_key,   down_key,  left_key, right_key,
                                   a_key,     z_key,    y_key,    n_key};
// Checks the length only: the order must be kept by hand, since set indexes the table by Control.
static_assert(std::size(control_key) == PadKeys::controls);

// Where a stick axis stands now (-1, 0 or 1), from where it stood and its new value.
int stick_position(int was, int value) {
    if (value >= PadKeys::press_at) {
        return 1;
    }
    if (value <= -PadKeys::press_at) {
        return -1;
    }
    // From 1, a value of 12000 stays 1 and 9999 gives 0; from -1, 12000 makes the product negative
    // and gives 0 too.
    if (was != 0 && value * was >= PadKeys::release_at) {
        return was;  // eased off, but not yet let go
    }
    return 0;
}

}  // namespace

void PadKeys::set(int pad, Control control, bool down, HostInput& input, uint64_t now_ms) {
    set(pads_[pad], control, down, input, now_ms);
}

void PadKeys::stick(int pad_id, bool x_axis, int value, HostInput& input, uint64_t now_ms) {
    Pad& pad = pads_[pad_id];
    int& position = x_axis ? pad.stick_x : pad.stick_y;
    position = stick_position(position, value);
    // A stick thrown across lets go of one key before it presses the other.
    const Control negative = x_axis ? stick_left : stick_up;
    const Control positive = x_axis ? stick_right : stick_down;
    if (position >= 0) {
        set(pad, negative, false, input, now_ms);
    }
    if (position <= 0) {
        set(pad, positive, false, input, now_ms);
    }
    if (position != 0) {
        set(pad, position < 0 ? negative : positive, true, input, now_ms);
    }
}

void PadKeys::forget(int pad, HostInput& input) {
    const auto it = pads_.find(pad);
    if (it == pads_.end()) {
        return;
    }
    let_go(it->second, input);
    pads_.erase(it);
}

void PadKeys::release_all(HostInput& input) {
    for (auto& [id, pad] : pads_) {
        let_go(pad, input);
    }
}

void PadKeys::let_go(Pad& pad, HostInput& input) {
    // The time 0 goes nowhere, since only a press passes it on.
    for (int c = 0; c < controls; ++c) {
        set(pad, static_cast<Control>(c), false, input, 0);
    }
    pad.stick_x = pad.stick_y = 0;
}

void PadKeys::set(Pad& pad, Control control, bool down, HostInput& input, uint64_t now_ms) {
    // A repeated report ends here, so one control never counts twice for its key.
    if (pad.held[control] == down) {
        return;
    }
    pad.held[control] = down;
    const KeyCode key = control_key[control];
    // With the D-pad up and A both down the count is 2; letting go of one leaves 1, and the up
    // arrow stays down.
    int& count = holding_[key];
    if (down && count++ == 0) {
        input.key_down(key, now_ms);
    } else if (!down && --count == 0) {
        input.key_up(key);
    }
}

}  // namespace platform
