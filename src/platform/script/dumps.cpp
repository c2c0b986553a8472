/*
 * Turns the machine's screen or state into a file and reports whether the write worked. Text and
 * state are first built as strings, which callers can also take without a file, and share one
 * binary writer.
 */
#include "platform/script/dumps.h"

#include <fstream>

#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"

namespace platform::script {
namespace {

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes what is still buffered, so a late write error shows in the stream's state
    // before it is tested; a failed open shows there too.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

#if VOLTRIM_HAVE_PNG
bool write_shot(const Machine& machine, const std::string& path) {
    return write_png(path, render_screen(machine.video, machine.console, true));
}
#endif

std::string screen_text(const Machine& machine) {
    const Video& video = machine.video;
    if (video.mode() == Video::graphics_mode) return "graphics\n";
    std::string out;
    for (int row = 0; row < Video::text_rows; ++row) {
        std::string line;
        for (int col = 0; col < Video::text_cols; ++col) {
            uint8_t ch = video.text(col, row).ch;
            line += ch == 0 ? ' ' : static_cast<char>(ch);  // a NUL cell shows as a blank
        }
        // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + '\n';
    }
    return out;
}

bool write_text(const Machine& machine, const std::string& path) {
    return write_bytes(path, screen_text(machine));
}

std::string state_json(const Machine& machine) {
    return machine.state_json ? machine.state_json()
                              : "{\"mode\":" + std::to_string(machine.video.mode()) + "}";
}

bool write_state(const Machine& machine, const std::string& path) {
    return write_bytes(path, state_json(machine) + '\n');
}

}  // namespace platform::script
