// What the person at the window does, as a PC would see it: keys going down and up (with the
// keyboard's own repeat, since the host's repeat is not a PC's), the pointer and the buttons, in
// the order they happened. The backend hands the queue over to the machine at input points.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/headless/script.h"
#include "platform/keys.h"

namespace platform::sdl {

struct PcInput {
    enum class Kind : uint8_t { press, release, move, button, dump };
    Kind kind = Kind::press;
    KeyCode key;           // press (a new press or a repeat), release
    int x = 0, y = 0;      // move: a pixel of the 320 x 200 screen
    uint16_t button = 0;   // button: its bit in the driver's state
    bool down = false;     // button
    headless::Command dump = headless::Command::shot;  // dump: a script's shot, text or state
    std::string file;
};

class HostInput {
public:
    HostInput(uint32_t repeat_delay, uint32_t repeat_interval);

    void configure_repeat(bool on, uint32_t delay_ms, uint32_t interval_ms);

    // A key goes down at `now_ms`. A key already down sends one more make code, as the
    // keyboard's repeat does; the repeat itself stays where it is.
    void key_down(KeyCode key, uint64_t now_ms);
    void key_up(KeyCode key);  // a key that is not down is ignored
    bool is_down(KeyCode key) const { return held_.count({key.scan, key.extended}) != 0; }
    // Everything held goes up: the window lost the focus, so the releases would never come.
    void release_all();

    void move(int x, int y);  // the same place again is no move
    void button(uint16_t bit, bool down);
    void dump(headless::Command what, std::string file);

    // The repeats due up to `now_ms` join the queue.
    void repeats_until(uint64_t now_ms);
    std::optional<uint64_t> next_repeat() const { return typematic_.next_repeat(); }

    std::deque<PcInput>& queue() { return queue_; }

private:
    Typematic typematic_;
    std::set<std::pair<uint8_t, bool>> held_;  // (scan, extended)
    uint16_t buttons_ = 0;
    std::optional<std::pair<int, int>> pointer_;  // where the last move went
    std::deque<PcInput> queue_;
};

}  // namespace platform::sdl
