// Carries out a script's lines on the machine at the program's clock: key bytes to the keyboard
// controller, the pointer and buttons to the mouse driver, dumps to files, and the repeat make
// codes a held key sends. The clock (program_clock.h) decides when; this class knows only the
// times of the lines. Every backend plays scripts through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

#include "platform/pc/keys.h"
#include "platform/pc/pc_input.h"
#include "platform/script/program_clock.h"
#include "platform/script/script.h"

namespace platform {
class Machine;
}

namespace platform::script {

class Recorder;

class ScriptPlayer final : public InputSource {
public:
    ScriptPlayer(Machine& machine, Script script, RepeatSettings repeat = {});

    // What the script hands over is also written here, at the clock it was handed over at.
    void record_into(Recorder* recorder) { recorder_ = recorder; }

    // Once every line is carried out and the clock has reached the script's end.
    bool run_over(uint64_t clock) override;
    // The time of the next line or repeat; nothing once every line is carried out and no repeat
    // falls before the script's end (a held key repeats up to the final schedule time only).
    std::optional<uint64_t> next_input() const;
    std::optional<uint64_t> await_next_input(uint64_t) override { return next_input(); }
    // In time order, every line and repeat due at or before `t`; a repeat and a line due at the
    // same time: the line first.
    bool hand_over_until(uint64_t t) override;
    // The clock at the script's final wait's end.
    uint64_t end() const { return script_.end; }

private:
    std::optional<uint64_t> next_repeat() const;
    bool lines_done() const { return next_ == script_.lines.size(); }
    void carry_out(const ScriptLine& line, uint64_t t);
    void press(KeyCode key, uint64_t at, uint64_t t);
    void release(KeyCode key, uint64_t t);
    void give(const PcInput& input, uint64_t t);
    void dump(const ScriptLine& line, uint64_t t);

    Machine& machine_;
    Script script_;
    std::size_t next_ = 0;
    Typematic typematic_;
    std::set<KeyCode> down_;  // keys the script holds down
    Recorder* recorder_ = nullptr;
};

}  // namespace platform::script
