/*
 * Turns host key, pointer and button events into one queue of PC input, kept in the order they
 * came. Keys arrive either directly or through a named place, which may first change the PC's
 * Shift; both paths end in the same press and release. The set of held keys is what the PC
 * believes is down, while the map of places is what the host holds, and the two can differ over
 * Shift.
 */
#include "platform/host/host_input.h"

#include <algorithm>

namespace platform {

using Input = PcInput;

namespace {
constexpr KeyCode lshift{0x2A, false}, rshift{0x36, false};
}  // namespace

HostInput::HostInput(const RepeatSettings& repeat) {
    typematic_.configure(repeat.on, repeat.delay, repeat.interval);
}

void HostInput::key_down(KeyCode key, uint64_t now_ms) {
    // Repeats already due go in ahead of this press, so the queue stays in time order.
    repeats_until(now_ms);
    if (held_.insert({key.scan, key.extended}).second) {
        typematic_.pressed(key, now_ms);
    }
    queue_.push_back(Input::key_input(Input::Kind::press, key));
}

void HostInput::key_up(KeyCode key) {
    if (held_.erase({key.scan, key.extended}) == 0) {
        return;
    }
    typematic_.released(key);
    queue_.push_back(Input::key_input(Input::Kind::release, key));
}

void HostInput::place_down(const std::string& place, PcKeyPress press, uint64_t now_ms) {
    PlaceDown down{press.key, {}, false};
    if (press.shift == PcKeyPress::Shift::up) {
        for (KeyCode shift : {lshift, rshift}) {
            if (pc_holds(shift)) {
                set_shift(shift, false);
                down.shifts_let_go.push_back(shift);
            }
        }
    } else if (press.shift == PcKeyPress::Shift::down && !pc_holds(lshift) && !pc_holds(rshift)) {
        set_shift(lshift, true);
        down.shift_pressed = true;
    }
    places_[place] = down;
    key_down(press.key, now_ms);
}

void HostInput::place_up(const std::string& place) {
    const auto found = places_.find(place);
    if (found == places_.end()) return;
    // Copied and erased before the Shift checks below, so that this place no longer counts as held
    // by the host.
    const PlaceDown down = found->second;
    places_.erase(found);
    key_up(down.key);
    // The PC's Shift goes back to what the host's keys hold now.
    for (KeyCode shift : down.shifts_let_go) {
        // If the host's Shift went up first, its release found nothing held and queued nothing;
        // host_holds is now false and the PC's Shift stays up.
        if (host_holds(shift)) set_shift(shift, true);
    }
    if (down.shift_pressed && !host_holds(lshift)) set_shift(lshift, false);
}

void HostInput::set_shift(KeyCode shift, bool down) {
    if (pc_holds(shift) == down) return;
    if (down) {
        held_.insert({shift.scan, shift.extended});
    } else {
        held_.erase({shift.scan, shift.extended});
        typematic_.released(shift);
    }
    queue_.push_back(Input::key_input(down ? Input::Kind::press : Input::Kind::release, shift));
}

bool HostInput::pc_holds(KeyCode key) const { return held_.count({key.scan, key.extended}) != 0; }

bool HostInput::host_holds(KeyCode key) const {
    return std::any_of(places_.begin(), places_.end(),
                       [&](const auto& place) { return place.second.key == key; });
}

void HostInput::release_all() {
    places_.clear();
    while (!held_.empty()) {
        // A copy, not a reference: key_up erases this element from the set, which is also what
        // ends the loop. Shifts pressed by set_shift are in the set too.
        auto [scan, extended] = *held_.begin();
        key_up(KeyCode{scan, extended});
    }
    // Tries the bits 1, 2 and 4 in turn.
    for (uint16_t bit = 1; bit <= 4; bit <<= 1) {
        if (buttons_ & bit) {
            button(bit, false);
        }
    }
}

void HostInput::move(int x, int y) {
    if (pointer_ && pointer_->first == x && pointer_->second == y) {
        return;
    }
    pointer_ = {x, y};
    // Only where the pointer ends up matters to a reader of the driver, so a run of moves is one.
    if (!queue_.empty() && queue_.back().kind == Input::Kind::move) {
        // Only the last entry is merged into, so a move after a button change stays behind it.
        queue_.back().x = x;
        queue_.back().y = y;
        return;
    }
    queue_.push_back(Input::move_to(x, y));
}

void HostInput::button(uint16_t bit, bool down) {
    if (((buttons_ & bit) != 0) == down) {
        return;
    }
    buttons_ = down ? buttons_ | bit : buttons_ & ~bit;
    queue_.push_back(Input::button_change(bit, down));
}

void HostInput::repeats_until(uint64_t now_ms) {
    // After a long gap several repeats can be due; each take_repeat queues one, until the next
    // lies after now_ms.
    for (std::optional<uint64_t> at = typematic_.next_repeat(); at && *at <= now_ms;
         at = typematic_.next_repeat()) {
        queue_.push_back(Input::key_input(Input::Kind::press, typematic_.take_repeat()));
    }
}

}  // namespace platform
