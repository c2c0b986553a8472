// What every backend with a person in front of it shares (the window, the page): the program's
// clock, the person's input held until the input points where a replay would hand it over, a
// script played at the program's clock while the screen shows it at the game's pace, and the
// recording; and when it wakes: for the next repeat of a held key, for a picture the screen pacing
// holds back or a blink of the cursor, and at least every 100 ms to look at the clock. A backend
// derived from it supplies only what differs: the real clock, where the host's events come from,
// how a picture is shown, and how a real sleep is made.
//
// The person's input reaches the machine only where the clock has moved: at the end of a wait, or
// where the clock jumps (a blocking read, a tight polling loop), stamped there with the real time
// since the clock last moved, at least 1 ms; a first poll after a wait reads what was already
// handed over. A recording replayed headless therefore hands the same input over at the same
// input points. A script's lines come at their own times on the program's clock, as in a headless
// run: where the clock jumps to a line, the backend first sleeps until the line's time has come
// at the game's pace, so a script played in the window looks like the session it records, and
// gives the same dumps however slow or loaded the machine is. While a script that brings input
// plays (keys, the pointer, buttons: a replay), the person's input is not handed over at all (the
// window's own shortcuts still work): the replay is the script's alone, however the window is
// pointed at, moved or resized. A script of waits and dumps only leaves the game to the person,
// with dumps along the way. Where the program
// waits for input that the script will never bring, the run ends as a headless one ends there,
// once the script's end (or the time limit) has come at the game's pace.
//
// Unless the script is a replay, --time-limit counts real time: the program may idle in waits that hardly move
// its clock (the editor), and the run still ends when the limit's time has passed.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/backend.h"
#include "platform/host/host_input.h"
#include "platform/host/screen_pacing.h"
#include "platform/script/program_clock.h"
#include "platform/script/recorder.h"
#include "platform/script/script_player.h"

namespace platform {

class Machine;

// What a backend with a person in front of it is started with.
struct LiveSession {
    std::optional<script::Script> script;       // played at the program's clock
    RepeatSettings repeat;                      // the keyboard's repeat, the person's and the script's
    std::unique_ptr<script::Recorder> recorder; // --record
    std::optional<uint32_t> time_limit;         // --time-limit, on the program's clock
};

class LiveBackend : public Backend, private InputSource {
public:
    void wait(uint32_t ms) override;
    void poll(InputPoint point) override;
    void block(InputPoint point) override;
    uint64_t now_ms() const override { return clock_.now(); }

protected:
    LiveBackend(Machine& machine, LiveSession session);

    Machine& machine() { return machine_; }
    const Machine& machine() const { return machine_; }
    HostInput& host() { return host_; }
    const HostInput& host() const { return host_; }
    const script::Recorder* recorder() const { return recorder_.get(); }
    ScreenPacing& pacing() { return pacing_; }
    const ScreenPacing& pacing() const { return pacing_; }

    // The backend's steady clock, in ms since the run started.
    virtual double real_ms() const = 0;
    // Puts the events the host has into host().
    virtual void take_events() = 0;
    // Shows the machine's screen, the text cursor on or off.
    virtual void show(bool cursor) = 0;
    // Sleeps until `real` ms, or until the host has an event.
    virtual void sleep_on_events(double real) = 0;
    // Sleeps until `real` ms. The host's events need not wake it: what arrives during a program's
    // wait is handed over at its end anyway.
    virtual void sleep_through(double real) = 0;
    // The next moment the backend has something of its own to do that no event announces, if any
    // (a note in the window's title to take away, the page's pads to look at).
    virtual std::optional<double> own_wake(double /*now*/) const { return std::nullopt; }

    // Shows the screen if the pacing says so; `at_once`: a change is shown even within the gap
    // after the last picture.
    void present_if_due(bool at_once = false);

    // The person closed the window, or the script is over: the run ends here, and so does its
    // recording.
    [[noreturn]] void end_run();

private:
    bool run_over(uint64_t clock) override;
    std::optional<uint64_t> await_next_input(uint64_t clock) override;
    bool hand_over_until(uint64_t t) override;
    void time_is_up(uint64_t clock) override;

    void pump();
    // Shows what is due and sleeps until `real` ms, until the host has an event, or until the next
    // thing due before then.
    void idle_until(double real);
    void idle();  // the same, with no time of its own
    // The same within a wait: the host's events do not wake it.
    void sleep_until(double real);
    // The first moment before `until` at which something is due that no event announces.
    double next_wake(double now, double until) const;
    // The program waits for input and nothing is known to come.
    void nothing_comes();
    // Whether a wait of `ms` comes in a polling loop that idles.
    bool idling(uint32_t ms);
    // Whether anything but the pointer's moves went over.
    bool hand_over_host(uint64_t t);

    Machine& machine_;
    HostInput host_;
    std::optional<script::ScriptPlayer> script_;
    std::unique_ptr<script::Recorder> recorder_;
    ProgramClock clock_;
    std::optional<uint32_t> time_limit_;
    bool replay_;  // the script brings input: the person's is not handed over
    ScreenPacing pacing_{machine_};
    uint64_t looked_at_ = 0;  // the clock at the last hand-over
    double moved_at_ = 0;     // the real time the clock last moved
    double input_at_ = 0;     // the real time input other than the pointer's moves was handed over
    bool polled_ = false;     // the program polled for input since its last wait
};

}  // namespace platform
