// --record: the input handed over to the program, written as a script, so that a replay hands the
// same input over at the same input points. The times are the program's own (program_clock.h), and
// the keyboard's repeats are written out one by one under `repeat off`.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/script/input.h"

namespace platform::script {

class Recorder {
public:
    // Throws std::runtime_error when the file cannot be made.
    explicit Recorder(const std::string& path);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // One input as handed over at `at` ms of the program's time (never earlier than the last).
    void record(uint64_t at, const Input& input);
    // The run ended at `at`: the trailing wait brings a replay to the same point.
    void finish(uint64_t at);

private:
    void advance_to(uint64_t at);
    void line(std::string_view text);

    std::FILE* file_ = nullptr;
    uint64_t written_ = 0;  // the schedule time the file has reached
};

}  // namespace platform::script
