#include "platform/script/recorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::script {

namespace {

const char* button_name(uint16_t bit) {
    return bit == 1 ? "left" : bit == 2 ? "right" : "middle";
}

const char* dump_name(Command what) {
    return what == Command::shot   ? "shot"
           : what == Command::text ? "text"
                                             : "state";
}

}  // namespace

Recorder::Recorder(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (!file_) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
    line("# recorded in the window");
    // Every repeat the keyboard sent is a line of its own.
    line("repeat off");
}

Recorder::~Recorder() { std::fclose(file_); }

void Recorder::record(uint64_t at, const Input& input) {
    advance_to(at);
    switch (input.kind) {
    case Input::Kind::press:
        line("press " + key_name(input.key));
        break;
    case Input::Kind::release:
        line("release " + key_name(input.key));
        break;
    case Input::Kind::move:
        line("mouse " + std::to_string(input.x) + " " + std::to_string(input.y));
        break;
    case Input::Kind::button:
        line(std::string("button ") + button_name(input.button) + (input.down ? " down" : " up"));
        break;
    case Input::Kind::dump:
        line(std::string(dump_name(input.dump)) + " " + input.file);
        break;
    }
}

void Recorder::finish(uint64_t at) { advance_to(at); }

void Recorder::advance_to(uint64_t at) {
    if (at > written_) {
        line("wait " + std::to_string(at - written_));
        written_ = at;
    }
}

void Recorder::line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    // A session can end by a crash or a kill; what was played so far stays replayable.
    std::fflush(file_);
}

}  // namespace platform::script
