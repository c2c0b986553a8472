// What the person at a window or a page does, as a PC would see it: keys going down and up (with
// the keyboard's own repeat, since the host's repeat is not a PC's), the pointer and the buttons,
// in the order they happened. The backend hands the queue over to the machine at input points.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_keys.h"
#include "platform/pc/keys.h"
#include "platform/pc/pc_input.h"

namespace platform {

class HostInput {
public:
    explicit HostInput(const RepeatSettings& repeat);

    // A key goes down at `now_ms`. A key already down sends one more make code, as the
    // keyboard's repeat does; the repeat itself stays where it is.
    void key_down(KeyCode key, uint64_t now_ms);
    void key_up(KeyCode key);  // a key that is not down is ignored
    // A key of the host's keyboard, named by its place (the host's own name for it), goes down as
    // `press` says, and up again as that same key, whatever the player's layout makes of the
    // place by then (a character typed with Shift, say, and the Shift let go first). A press that
    // needs the PC's Shift otherwise than the host holds it lets go of the PC's Shift keys, or
    // presses the left one, just before the key, and puts them back as they were held just after
    // the key goes up. A place that is not down is ignored.
    void place_down(const std::string& place, PcKeyPress press, uint64_t now_ms);
    void place_up(const std::string& place);
    // Everything held goes up: the window lost the focus, so the releases would never come.
    void release_all();

    void move(int x, int y);  // the same place again is no move
    void button(uint16_t bit, bool down);

    // The repeats due up to `now_ms` join the queue.
    void repeats_until(uint64_t now_ms);
    std::optional<uint64_t> next_repeat() const { return typematic_.next_repeat(); }

    std::deque<PcInput>& queue() { return queue_; }

private:
    Typematic typematic_;
    std::set<std::pair<uint8_t, bool>> held_;  // (scan, extended)
    // A host key down: the PC key it sent, and the PC's Shift keys it changed.
    struct PlaceDown {
        KeyCode key;
        std::vector<KeyCode> shifts_let_go;  // held, let go for it
        bool shift_pressed = false;          // the left Shift, pressed for it
    };
    // A key goes down or up without moving the repeat: the PC's Shift set for a sign.
    void set_shift(KeyCode shift, bool down);
    bool pc_holds(KeyCode key) const;    // down as the PC sees it
    bool host_holds(KeyCode key) const;  // a host key down sent it

    std::map<std::string, PlaceDown> places_;  // the host's keys down, by place
    uint16_t buttons_ = 0;
    std::optional<std::pair<int, int>> pointer_;  // where the last move went
    std::deque<PcInput> queue_;
};

}  // namespace platform
