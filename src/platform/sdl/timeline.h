// The program's own time, as a headless replay of a recording will count it, and where such a
// replay can hand input over. The window hands input over only at those input points, so a
// recording replayed headless gives the program the same input at the same points:
//   - at the end of a wait of n > 0 ms, stamped with the clock after the wait;
//   - at a blocking read, or a poll that repeats a poll of its kind with no wait and nothing handed
//     over since (a replay jumps its clock there), stamped with the real time since the clock last
//     moved, at least 1 ms;
//   - nowhere else: a first poll after a wait reads what was already handed over.
// The rules follow the headless backend's timeline; change them together.
#pragma once
#include <array>
#include <cstdint>

#include "platform/backend.h"

namespace platform::sdl {

// Whether an input point may hand input over, and how a replay reaches it there.
enum class Handover : uint8_t {
    none,  // not here
    now,   // at the clock as it stands (the end of a wait)
    jump,  // the replay's clock jumps to the input's time
};

class Timeline {
public:
    // Each call is one input point; `real_ms` is the steady clock, in ms.
    Handover wait(uint32_t ms, double real_ms);  // asked at the end of the wait
    // `keys_waiting`: the BIOS buffer holds keys, so the program is reading, not idling.
    Handover poll(InputPoint point, bool keys_waiting);
    Handover block();

    // Input is handed over as `how` allowed: the time to record it at. At a jump the clock moves
    // to that time, as the replay's does.
    uint64_t hand_over(Handover how, double real_ms);

    uint64_t clock() const { return clock_; }
    // Consecutive polls with no wait between (for the idle-friendly sleep, not the replay).
    unsigned polls_in_a_row() const { return polls_in_a_row_; }

private:
    bool begin();  // true once the replay would treat the point as spinning
    void disarm() { armed_.fill(false); }

    uint64_t clock_ = 0;
    double moved_at_ = 0;  // real time the clock last moved
    std::array<bool, 3> armed_{};
    unsigned idle_points_ = 0;
    unsigned polls_in_a_row_ = 0;
};

}  // namespace platform::sdl
