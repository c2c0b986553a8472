// Carries out a script's lines on the machine, on any clock: key bytes to the keyboard controller,
// the pointer and buttons to the mouse driver, dumps to files, and the repeat make codes a held
// key sends. The backend decides when; this class knows only the times of the lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

#include "platform/headless/script.h"
#include "platform/keys.h"

namespace platform {
class Machine;
}

namespace platform::headless {

struct RepeatSettings {
    bool on = true;
    uint32_t delay = 500, interval = 92;  // a PC keyboard's power-on setting
};

class ScriptPlayer {
public:
    ScriptPlayer(Machine& machine, Script script, RepeatSettings repeat = {});

    // When the next line or repeat is due; nothing once every line is carried out and no repeat
    // falls before the script's end (a held key repeats up to the final schedule time only).
    std::optional<uint64_t> next_event() const;
    // Carries out, in time order, every line and repeat due at or before `t`; a repeat and a
    // line due at the same time: the line first. Returns how many were carried out.
    std::size_t carry_out_until(uint64_t t);

    bool lines_done() const { return next_ == script_.lines.size(); }
    uint64_t end_time() const { return script_.end; }

private:
    std::optional<uint64_t> next_repeat() const;
    void carry_out(const ScriptLine& line);
    void press(KeyCode key, uint64_t at);
    void release(KeyCode key);
    void send(KeyCode key, bool make);
    void dump(const ScriptLine& line);

    Machine& machine_;
    Script script_;
    std::size_t next_ = 0;
    Typematic typematic_;
    std::set<KeyCode> down_;  // keys the script holds down
};

}  // namespace platform::headless
