// --record: the input handed over to the program, written as a script, so that a replay hands the
// same input over at the same input points. The times are the program's own (program_clock.h), and
// the keyboard's repeats are written out one by one under `repeat off`.
//
// Each line goes to the file as soon as it is made, so that a crash or a kill keeps what was
// played. A line that cannot be written (a full disk, a removed medium) stops the recording there
// with a message on stderr, and the file is cut back to its last whole line, which a replay can
// still use; the session itself goes on.
//
// --record-run: a run, the levels the session used at its head. A level is carried as the game's
// folder held it when the session first used its name (to read it or to save over it): what the
// session did to it later is in the input. Since the levels come first, the run is held until the
// session ends and written then.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/pc/pc_input.h"
#include "platform/pc/unique_fd.h"
#include "platform/script/script.h"

namespace platform {
class FileSystem;
}

namespace platform::script {

class Recorder {
public:
    enum class Form { script, run };

    // Throws std::runtime_error when the file cannot be made.
    explicit Recorder(const std::string& path, Form form = Form::script);

    Form form() const { return form_; }
    // A run's recorder: the game is about to use `name` in the folder of `files`.
    void use(const std::string& name, const FileSystem& files);

    // One input as handed over at `at` ms of the program's time (never earlier than the last).
    void record(uint64_t at, const PcInput& input);
    // A script's dump (shot, text, state) into `file`, at `at`.
    void record_dump(uint64_t at, Command what, const std::string& file);
    // The run ended at `at`: the trailing wait brings a replay to the same point.
    void finish(uint64_t at);
    // A run's recorder: the run as close() would write it if the session ended at `at` (never
    // earlier than the last input), the session going on meanwhile. The page shares it from here.
    std::string run_until(uint64_t at) const;
    // Closes the file; false when the recording stopped early or the close failed (each with its
    // message on stderr).
    bool close();

private:
    void advance_to(uint64_t at);
    void line(std::string_view text);
    void write_out(const std::string& bytes);
    void stop(int error);

    std::string path_;
    Form form_;
    UniqueFd file_;
    uint64_t whole_ = 0;    // bytes of the whole lines in the file
    bool failed_ = false;
    uint64_t written_ = 0;  // the schedule time the file has reached
    // A run's: the `file` lines, the lines after them, and the level names used (lower case).
    std::string head_, body_;
    std::set<std::string> used_;
};

}  // namespace platform::script
