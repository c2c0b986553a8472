#include "platform/host/host_input.h"

namespace platform {

using Input = PcInput;

HostInput::HostInput(const RepeatSettings& repeat) {
    typematic_.configure(repeat.on, repeat.delay, repeat.interval);
}

void HostInput::key_down(KeyCode key, uint64_t now_ms) {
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

void HostInput::place_down(const std::string& place, KeyCode key, uint64_t now_ms) {
    places_[place] = key;
    key_down(key, now_ms);
}

void HostInput::place_up(const std::string& place) {
    const auto down = places_.find(place);
    if (down == places_.end()) return;
    const KeyCode key = down->second;
    places_.erase(down);
    key_up(key);
}

void HostInput::release_all() {
    places_.clear();
    while (!held_.empty()) {
        auto [scan, extended] = *held_.begin();
        key_up(KeyCode{scan, extended});
    }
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
    for (std::optional<uint64_t> at = typematic_.next_repeat(); at && *at <= now_ms;
         at = typematic_.next_repeat()) {
        queue_.push_back(Input::key_input(Input::Kind::press, typematic_.take_repeat()));
    }
}

}  // namespace platform
