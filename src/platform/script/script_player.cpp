/*
 * Plays a timed script into the machine. The caller asks next_input for the time of the next event
 * and calls hand_over_until with the clock, which merges two time-ordered sources, the script's
 * lines and the held key's repeats, and stops at the first event later than the clock. Key,
 * pointer and button input goes through give, which records it and passes it on; dumps take their
 * own path and can end the run by throwing.
 */
#include "platform/script/script_player.h"

#include <cstdio>
#include <utility>

#include "platform/pc/machine.h"
#include "platform/script/dumps.h"
#include "platform/script/recorder.h"

namespace platform::script {
namespace {

constexpr KeyCode lshift{0x2A, false}, rshift{0x36, false};

bool write_dump(const Machine& machine, Command what, const std::string& file) {
    switch (what) {
#if VOLTRIM_HAVE_PNG
    case Command::shot:
        return write_shot(machine, file);
#endif
    case Command::text:
        return write_text(machine, file);
    default:
        return write_state(machine, file);
    }
}

}  // namespace

ScriptPlayer::ScriptPlayer(Machine& machine, Script script, RepeatSettings repeat)
    : machine_(machine), script_(std::move(script)) {
    typematic_.configure(repeat.on, repeat.delay, repeat.interval);
}

// A repeat exactly at the script's end still counts: with an end of 1000, one at 1000 is returned
// and one at 1001 is not.
std::optional<uint64_t> ScriptPlayer::next_repeat() const {
    std::optional<uint64_t> at = typematic_.next_repeat();
    if (at && *at > script_.end) return std::nullopt;
    return at;
}

bool ScriptPlayer::run_over(uint64_t clock) { return lines_done() && clock >= script_.end; }

std::optional<uint64_t> ScriptPlayer::next_input() const {
    std::optional<uint64_t> repeat = next_repeat();
    if (lines_done()) return repeat;
    uint64_t line = script_.lines[next_].at;
    return repeat && *repeat < line ? *repeat : line;
}

bool ScriptPlayer::hand_over_until(uint64_t t) {
    bool any = false;
    // The flag is set only after a pass that handed something over, so a call with nothing due
    // returns false.
    for (;; any = true) {
        // Asked again on each pass, because the line just carried out may have pressed or released
        // a key or changed the repeat settings.
        std::optional<uint64_t> repeat = next_repeat();
        bool line_due = !lines_done() && script_.lines[next_].at <= t;
        // The strict comparison lets a line win a tie: with both at 500, a release is carried out
        // before the repeat is looked at again.
        if (repeat && *repeat <= t && (!line_due || *repeat < script_.lines[next_].at)) {
            give(PcInput::key_input(PcInput::Kind::press, typematic_.take_repeat()), t);
        } else if (line_due) {
            // The index moves on before the line runs, so a dump that throws leaves its line
            // counted as done.
            carry_out(script_.lines[next_++], t);
        } else {
            return any;
        }
    }
}

void ScriptPlayer::carry_out(const ScriptLine& line, uint64_t t) {
    switch (line.command) {
    case Command::press:
        press(line.key, line.at, t);
        break;
    case Command::release:
        release(line.key, t);
        break;
    case Command::tap:
        press(line.key, line.at, t);
        release(line.key, t);
        break;
    case Command::type:
        for (const TypedKey& k : line.typed) {
            // A shift the script already holds shifts the character by itself.
            bool wrap = k.shift && !down_.count(lshift) && !down_.count(rshift);
            if (wrap) press(lshift, line.at, t);
            press(k.key, line.at, t);
            release(k.key, t);
            if (wrap) release(lshift, t);
        }
        break;
    case Command::repeat:
        typematic_.configure(line.repeat_on, line.delay, line.interval);
        break;
    case Command::mouse:
        give(PcInput::move_to(line.x, line.y), t);
        break;
    case Command::button:
        give(PcInput::button_change(line.button, line.down), t);
        break;
    case Command::shot:
    case Command::text:
    case Command::state:
        dump(line, t);
        break;
    }
}

// `at` is the line's own time and starts the repeat; `t` is the clock and stamps the recording. A
// line for 100 handed over at 130 still times its repeat from 100.
void ScriptPlayer::press(KeyCode key, uint64_t at, uint64_t t) {
    // A press of a key already down is what the keyboard's own repeat sends: one more make code,
    // and the repeat stays where it is.
    if (down_.insert(key).second) typematic_.pressed(key, at);
    give(PcInput::key_input(PcInput::Kind::press, key), t);
}

void ScriptPlayer::release(KeyCode key, uint64_t t) {
    down_.erase(key);
    typematic_.released(key);
    give(PcInput::key_input(PcInput::Kind::release, key), t);
}

void ScriptPlayer::give(const PcInput& input, uint64_t t) {
    if (recorder_) recorder_->record(t, input);
    hand_over(machine_, input);
}

// A dump that cannot be written ends the run with status 1. It is written down first, so the
// recording keeps the line.
void ScriptPlayer::dump(const ScriptLine& line, uint64_t t) {
    if (recorder_) recorder_->record_dump(t, line.command, line.file);
    if (!write_dump(machine_, line.command, line.file)) {
        std::fprintf(stderr, "voltrim: script line %d: cannot write %s\n", line.number,
                     printable(line.file).c_str());
        throw RunEnded{1};
    }
}

}  // namespace platform::script
