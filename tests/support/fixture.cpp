/*
 * Gives tests a temporary working directory, whole-file reads and writes, and access to a
 * machine's keyboard and screen memory. A ScratchDir moves the whole process into its folder, so
 * relative paths resolve there until its destructor moves back.
 */
#include "support/fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vtest {

ScratchDir::ScratchDir(const std::filesystem::path& parent) : previous_(std::filesystem::current_path()) {
    std::string pattern = (parent / "voltrim-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = pattern;
    std::filesystem::current_path(path_);
}

// Leaves the folder before deleting it, and restores owner rights a test may have removed from it.
// The error_code overloads report failures without throwing from a destructor.
ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void send(platform::Machine& machine, const Bytes& bytes) {
    for (uint8_t b : bytes) machine.keyboard.send(b);
}

void send_key(platform::Machine& machine, platform::KeyCode key, bool make) {
    const platform::KeyBytes bytes = platform::key_bytes(key, make);
    for (int i = 0; i < bytes.count; ++i) machine.keyboard.send(bytes.byte[i]);
}

uint8_t pixel(const platform::Machine& machine, int x, int y) {
    return machine.video.memory()[y * platform::Video::width + x];
}

std::string text_row(const platform::Machine& machine, int row) {
    std::string s;
    for (int c = 0; c < platform::Video::text_cols; ++c) {
        s += static_cast<char>(machine.video.text(c, row - 1).ch);
    }
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::filesystem::path data_dir() { return std::filesystem::path(VOLTRIM_SOURCE_DIR) / "data"; }

}  // namespace vtest
