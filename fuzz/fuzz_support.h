// What the fuzz targets share: a scratch directory that is the current directory of the whole run
// (the game opens its files there) and a backend that hands over keys only when the program blocks
// for one.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/pc/machine.h"
#include "reference.h"

namespace fuzz {

// Stops the run with a message; libFuzzer keeps the input that did it.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Called from LLVMFuzzerInitialize: every input runs in one fresh directory of its own, removed
// when the run ends normally. (The run script gives libFuzzer absolute paths for that reason.)
inline void enter_scratch_dir() {
    static std::filesystem::path dir;
    std::string pattern = (std::filesystem::temp_directory_path() / "voltrim-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot make a scratch directory");
    dir = pattern;
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
}

inline void write_file(const char* name, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) fail("cannot write the input file");
    if (size > 0 && std::fwrite(data, 1, size, f) != size) fail("cannot write the input file");
    std::fclose(f);
}

// One keystroke: a 16-bit BIOS code stored in the key buffer, or a raw byte from the keyboard
// (scan codes, prefixes, break codes) that the machine's handler turns into BIOS codes itself.
struct Key {
    bool raw;
    uint16_t value;
};

// Hands the queued keystrokes over one by one, each when the program blocks for a key, so that
// a line of any length gets past the BIOS buffer's 15 keys. Once the queue is used up it types
// Enter, so every line ends; a program that still waits after that ends the run.
class KeyFeed final : public platform::Backend {
public:
    explicit KeyFeed(std::deque<Key> keys) : keys_(std::move(keys)) {}

    void wait(uint32_t ms) override { clock_ += ms; }
    void poll(platform::InputPoint) override {}
    void block(platform::InputPoint) override {
        platform::Keyboard& kb = platform::pc().keyboard;
        while (kb.buffer().empty() && !keys_.empty()) {
            const Key k = keys_.front();
            keys_.pop_front();
            if (k.raw) {
                kb.send(static_cast<uint8_t>(k.value));
            } else {
                kb.push_key(k.value);
            }
        }
        if (!kb.buffer().empty()) return;
        if (entered_) throw platform::RunEnded{};
        entered_ = true;
        kb.push_key(enter_code);
    }
    uint64_t now_ms() const override { return clock_; }

    static constexpr uint16_t enter_code = 0x1C0D;

private:
    std::deque<Key> keys_;
    bool entered_ = false;
    uint64_t clock_ = 0;
};

}  // namespace fuzz
