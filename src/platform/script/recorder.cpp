/*
 * Turns input events, dumps and passing program time into script lines. Recording calls go through
 * advance_to first, which adds one wait line for the time not yet covered, and then line() adds
 * the text: straight to the file for a script, into body_ for a run. A run's head_ grows through
 * use(), and close() writes head_ before body_. Times must not go backwards, since written_ only
 * moves forward, and stop() handles write and close failures alike.
 */
#include "platform/script/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/pc/files.h"
#include "platform/pc/printable_name.h"
#include "platform/script/run_folder.h"
#include "platform/script/script.h"

namespace platform::script {

namespace {

// The reader in script.cpp maps these words back to the bits 1, 2 and 4; a value other than 1 and
// 2 comes out as middle.
const char* button_name(uint16_t bit) {
    return bit == 1 ? "left" : bit == 2 ? "right" : "middle";
}

// Callers pass only shot, text or state: another command would be written as state.
const char* dump_name(Command what) {
    return what == Command::shot   ? "shot"
           : what == Command::text ? "text"
                                             : "state";
}

}  // namespace

// Both forms create or empty the file here, so a path that cannot be opened fails before the
// session rather than at its end.
Recorder::Recorder(const std::string& path, Form form)
    : path_(path),
      form_(form),
      file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (!file_) {
        throw std::runtime_error("cannot write " + printable_name(path) + ": " + std::strerror(errno));
    }
    head_ = form == Form::run ? "# a run recorded in the window: its levels, then its input\n" : "";
    line(form == Form::run ? "# the input" : "# recorded in the window");
    // Every repeat the keyboard sent is a line of its own.
    line("repeat off");
}

void Recorder::use(const std::string& name, const FileSystem& files) {
    if (!name.ends_with(".lvx") && !name.ends_with(".lvd")) return;  // not a level
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Marked as used before the lookup, so a level that is not in the folder at its first use
    // stays out of the run even if the session saves it later. The lower-case key matches the
    // reader, which refuses a second level whose name differs only in case.
    if (!used_.insert(key).second) return;
    const std::optional<std::string> found = files.find_in_folder(name);
    if (!found) return;  // the shipped level, or none: the same wherever the run plays
    if (const auto problem = run_file_name_problem(name)) {
        std::fprintf(stderr, "voltrim: the run %s cannot carry the level %s (%s)\n", path_.c_str(),
                     quote(name).c_str(), problem->c_str());
        // Recording goes on without this level, but close() will return false.
        failed_ = true;
    } else if (const std::optional<std::string> letters = level_letters(*found)) {
        head_ += run_file_lines(name, *letters);
    }
}

void Recorder::record(uint64_t at, const PcInput& input) {
    advance_to(at);
    switch (input.kind) {
    case PcInput::Kind::press:
        line("press " + key_name(input.key));
        break;
    case PcInput::Kind::release:
        line("release " + key_name(input.key));
        break;
    case PcInput::Kind::move:
        line("mouse " + std::to_string(input.x) + " " + std::to_string(input.y));
        break;
    case PcInput::Kind::button:
        line(std::string("button ") + button_name(input.button) + (input.down ? " down" : " up"));
        break;
    }
}

void Recorder::record_dump(uint64_t at, Command what, const std::string& file) {
    advance_to(at);
    line(std::string(dump_name(what)) + " " + file);
}

void Recorder::finish(uint64_t at) { advance_to(at); }

// Inputs at 100, 100 and 250 give "wait 100", two lines, "wait 150" and the third line: inputs of
// the same moment get no wait between them.
void Recorder::advance_to(uint64_t at) {
    if (at > written_) {
        line("wait " + std::to_string(at - written_));
        written_ = at;
    }
}

// Repeats the arithmetic of advance_to on a copy, leaving body_ and written_ alone so that
// recording can continue.
std::string Recorder::run_until(uint64_t at) const {
    std::string run = head_ + body_;
    if (at > written_) run += "wait " + std::to_string(at - written_) + "\n";
    return run;
}

bool Recorder::close() {
    if (form_ == Form::run) {
        write_out(head_);
        write_out(body_);
    }
    if (file_ && !file_.close()) stop(errno);
    return !failed_;
}

void Recorder::line(std::string_view text) {
    std::string bytes(text);
    bytes += '\n';
    if (form_ == Form::run) {
        body_ += bytes;
    } else {
        // Written at once, with no buffer in between: a session can end by a crash or a kill,
        // and what was played so far stays replayable.
        write_out(bytes);
    }
}

void Recorder::write_out(const std::string& bytes) {
    if (!file_) return;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file_.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing is treated as a full disk, since trying again could loop
        // forever.
        if (n <= 0) return stop(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    // Counted only once all the bytes are out, so whole_ never includes part of a line and stop()
    // can cut back to it.
    whole_ += bytes.size();
}

void Recorder::stop(int error) {
    std::fprintf(stderr,
                 "voltrim: cannot write the recording %s (%s); it stops at its last whole line\n",
                 printable_name(path_).c_str(), std::strerror(error));
    failed_ = true;
    if (file_) {
        // A line cut short would fail to replay. A device such as /dev/full cannot be cut, but then
        // nothing of the line reached it either.
        [[maybe_unused]] const int cut = ::ftruncate(file_.get(), static_cast<off_t>(whole_));
        file_.close();
    }
}

}  // namespace platform::script
