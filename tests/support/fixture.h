// Shared test fixtures: a fresh machine per test, a scratch directory that is the current
// directory for the test's lifetime (the game opens its files in the current directory), and
// what tests do to the machine: keyboard bytes in, pixels and text rows out.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/machine.h"

namespace vtest {

class ScratchDir {
public:
    ScratchDir() : ScratchDir(std::filesystem::temp_directory_path()) {}
    explicit ScratchDir(const std::filesystem::path& parent);  // a new folder in `parent`
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, previous_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
// The repository's data/ folder (shipped levels, pictures, sprites).
std::filesystem::path data_dir();

// The browser build's tests run under node, over a file system of node's: no devices, no pipes, no
// limits on a file's size, no other users, and GoogleTest cannot capture stderr there. The tests
// that need any of those skip themselves with this.
#ifdef __EMSCRIPTEN__
constexpr const char* host_os_missing = "needs the host's devices, users and stderr, not node's";
#else
constexpr const char* host_os_missing = nullptr;
#endif

using Bytes = std::vector<uint8_t>;

// Bytes to the keyboard controller one at a time, each raising the keyboard interrupt.
void send(platform::Machine& machine, const Bytes& bytes);
// A key's make or break code, with E0h first for a grey key.
void send_key(platform::Machine& machine, platform::KeyCode key, bool make);
// A pixel of the graphics screen.
uint8_t pixel(const platform::Machine& machine, int x, int y);
// Row `row` (from 1) of the text screen, trailing blanks cut.
std::string text_row(const platform::Machine& machine, int row);

// A fresh machine, current for the test, in a scratch directory of its own.
class MachineTest : public ::testing::Test {
protected:
    platform::Machine& machine() { return scope_.machine(); }
    void send(const Bytes& bytes) { vtest::send(machine(), bytes); }
    void send_key(platform::KeyCode key, bool make) { vtest::send_key(machine(), key, make); }
    uint8_t pixel(int x, int y) { return vtest::pixel(machine(), x, y); }
    std::string text_row(int row) { return vtest::text_row(machine(), row); }

    ScratchDir scratch_;
    platform::MachineScope scope_;
};

}  // namespace vtest
