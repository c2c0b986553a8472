// Shared test fixtures: a fresh machine per test, and a scratch directory that is the current
// directory for the test's lifetime (the game opens its files in the current directory).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace vtest {

class ScratchDir {
public:
    ScratchDir();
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

// A fresh machine, current for the test, in a scratch directory of its own.
class MachineTest : public ::testing::Test {
protected:
    platform::Machine& machine() { return scope_.machine(); }
    ScratchDir scratch_;
    platform::MachineScope scope_;
};

}  // namespace vtest
