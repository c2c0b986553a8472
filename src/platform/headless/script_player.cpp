/*
 * Merges two sources in time order, the script's lines and the key repeats, into scan codes, mouse
 * changes and dumps. next_event tells when the earlier of the two is due, and carry_out_until
 * performs everything due up to a given time. down_ holds the keys pressed and not yet released;
 * press and release keep it in step with typematic_, which supplies the repeats.
 */
#include "platform/headless/script_player.h"

#include <cstdio>

#include "platform/headless/dumps.h"
#include "platform/machine.h"

namespace platform::headless {
namespace {

constexpr KeyCode lshift{0x2A, false}, rshift{0x36, false};

}  // namespace

ScriptPlayer::ScriptPlayer(Machine& machine, Script script, RepeatSettings repeat)
    : machine_(machine), script_(std::move(script)) {
    typematic_.configure(repeat.on, repeat.delay, repeat.interval);
}

std::optional<uint64_t> ScriptPlayer::next_repeat() const {
    std::optional<uint64_t> at = typematic_.next_repeat();
    // Without this limit a key left down when the script ends could keep giving events; a repeat
    // due exactly at the end still counts.
    if (at && *at > script_.end) return std::nullopt;
    return at;
}

std::optional<uint64_t> ScriptPlayer::next_event() const {
    std::optional<uint64_t> repeat = next_repeat();
    if (lines_done()) return repeat;
    uint64_t line = script_.lines[next_].at;
    return repeat && *repeat < line ? *repeat : line;
}

std::size_t ScriptPlayer::carry_out_until(uint64_t t) {
    std::size_t count = 0;
    for (;;) {
        // Asked anew each round, since the line just carried out may have pressed or released a
        // key or changed the repeat settings.
        std::optional<uint64_t> repeat = next_repeat();
        bool line_due = !lines_done() && script_.lines[next_].at <= t;
        // On a tie the line goes first: with both due at 500, a release is carried out before the
        // repeat is considered again.
        if (repeat && *repeat <= t && (!line_due || *repeat < script_.lines[next_].at)) {
            send(typematic_.take_repeat(), true);
        } else if (line_due) {
            // next_ moves on before the line runs, so a line whose dump throws is not left as the
            // next one.
            carry_out(script_.lines[next_++]);
        } else {
            return count;
        }
        ++count;
    }
}

void ScriptPlayer::carry_out(const ScriptLine& line) {
    switch (line.command) {
    case Command::press:
        press(line.key, line.at);
        break;
    case Command::release:
        release(line.key);
        break;
    case Command::tap:
        press(line.key, line.at);
        release(line.key);
        break;
    case Command::type: {
        for (const TypedKey& k : line.typed) {
            // A shift the script already holds shifts the character by itself.
            bool wrap = k.shift && !down_.count(lshift) && !down_.count(rshift);
            if (wrap) press(lshift, line.at);
            press(k.key, line.at);
            release(k.key);
            if (wrap) release(lshift);
        }
        break;
    }
    case Command::repeat:
        typematic_.configure(line.repeat_on, line.delay, line.interval);
        break;
    case Command::mouse:
        machine_.mouse.set_position(line.x, line.y);
        break;
    case Command::button: {
        uint16_t buttons = machine_.mouse.buttons();
        // Changes only this line's bits: with 1 held, pressing 2 gives 3, and releasing 1 then
        // leaves 2.
        machine_.mouse.set_buttons(line.down ? buttons | line.button : buttons & ~line.button);
        break;
    }
    case Command::shot:
    case Command::text:
    case Command::state:
        dump(line);
        break;
    }
}

void ScriptPlayer::press(KeyCode key, uint64_t at) {
    // A press of a key already down is what the keyboard's own repeat sends: one more make code,
    // and the repeat stays where it is.
    if (down_.insert(key).second) typematic_.pressed(key, at);
    send(key, true);
}

void ScriptPlayer::release(KeyCode key) {
    down_.erase(key);
    typematic_.released(key);
    send(key, false);
}

void ScriptPlayer::send(KeyCode key, bool make) {
    KeyBytes bytes = key_bytes(key, make);
    for (int i = 0; i < bytes.count; ++i) machine_.keyboard.send(bytes.byte[i]);
}

void ScriptPlayer::dump(const ScriptLine& line) {
    bool ok = line.command == Command::shot   ? write_shot(machine_, line.file)
              : line.command == Command::text ? write_text(machine_, line.file)
                                              : write_state(machine_, line.file);
    if (!ok) {
        std::fprintf(stderr, "voltrim: script line %d: cannot write %s\n", line.number,
                     line.file.c_str());
        // The exception leaves carry_out_until as well, so no later line runs after a failed dump.
        throw RunEnded{1};
    }
}

}  // namespace platform::headless
