// The console's line input fed arbitrary keystrokes: BIOS codes, raw keyboard bytes through the
// system's handler, typed characters and the editing keys, in text or graphics mode. The lines are
// read into buffers with guard bytes on both sides, and into the game's own password and
// file-name buffers: no read writes outside its buffer (a line of standard input nothing past
// its terminator), the count and the terminator agree, and the cursor stays in the window.
//
// Input: byte 0 chooses the reader and the mode, byte 1 the buffer's maximum or size, the rest
// are keystrokes (see keystrokes()).
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/game.h"
#include "level/level.h"
#include "input/console.h"
#include "video/graph.h"

namespace {

constexpr std::size_t guard = 16;
constexpr uint8_t guard_byte = 0xA5, unwritten = 0x5A;

// Each keystroke starts with a tag byte t. t & 3: 0 a raw keyboard byte (the next byte), 1 a
// BIOS code (the next two bytes), 2 the character t >> 2 of `typable`, 3 an editing key
// (Backspace, the left arrow, another grey key, Esc by t >> 2).
std::deque<fuzz::Key> keystrokes(const uint8_t* p, const uint8_t* end) {
    static constexpr uint16_t editing[] = {0x0E08, 0x4B00, 0x4D00, 0x011B};
    static constexpr char typable[65] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQR0123456789 .-_/:*?\\\t";
    std::deque<fuzz::Key> keys;
    while (p < end) {
        const uint8_t t = *p++;
        switch (t & 3) {
        case 0:
            if (p < end) keys.push_back({true, *p++});
            break;
        case 1:
            if (end - p >= 2) {
                keys.push_back({false, static_cast<uint16_t>(p[0] << 8 | p[1])});
                p += 2;
            }
            break;
        case 2:
            keys.push_back({false, static_cast<uint8_t>(typable[t >> 2])});
            break;
        default:
            keys.push_back({false, editing[(t >> 2) % 4]});
            break;
        }
    }
    return keys;
}

// A buffer of `size` bytes, preset to `unwritten`, between two guards.
struct Guarded {
    explicit Guarded(std::size_t size) : bytes(size + 2 * guard, guard_byte) {
        std::memset(data(), unwritten, size);
    }
    char* data() { return reinterpret_cast<char*>(bytes.data() + guard); }
    uint8_t at(std::size_t i) { return bytes[guard + i]; }
    bool guards_intact() {
        for (std::size_t i = 0; i < guard; i++)
            if (bytes[i] != guard_byte || bytes[bytes.size() - 1 - i] != guard_byte) return false;
        return true;
    }
    std::vector<uint8_t> bytes;
};

// cgets with maximum m into a buffer of m + 2 bytes.
void line_input(uint8_t m) {
    const std::size_t size = m + 2u;
    Guarded buf(size);
    buf.data()[0] = static_cast<char>(m);
    cgets(buf.data());
    fuzz::check(buf.guards_intact(), "cgets wrote outside its buffer");
    fuzz::check(buf.at(0) == m, "cgets changed the maximum");
    const std::size_t n = buf.at(1);
    if (m == 0) {
        fuzz::check(n == 0, "cgets stored characters with maximum 0");
        return;  // no room for a terminator either
    }
    fuzz::check(n + 1 <= m, "cgets read more than m - 1 characters");
    for (std::size_t i = 0; i < n; i++) fuzz::check(buf.at(2 + i) != 0, "a character 0 was stored");
    // Past the terminator may stand characters typed and erased again; the guards cover the rest.
    fuzz::check(buf.at(2 + n) == 0, "no terminator after the characters");
}

// A line of standard input into `size` bytes.
void stdin_line(uint8_t size) {
    Guarded buf(size);
    readline(buf.data(), size);
    fuzz::check(buf.guards_intact(), "the line read wrote outside its buffer");
    if (size == 0) return;
    std::size_t n = 0;
    while (n < size && buf.at(n) != 0) n++;
    fuzz::check(n < size, "the line is not terminated inside its buffer");
    for (std::size_t i = n + 1; i < size; i++) fuzz::check(buf.at(i) == unwritten, "the read wrote past the line");
}

// The external level's prompt: at most eight characters and ".lvx" in the 13-byte buffer, or no
// name at all where the typed one was refused (empty, hidden, or with a path in it).
void external_name() {
    external_level();
    const std::size_t n = strnlen(extrnfilename, sizeof extrnfilename);
    fuzz::check(n < sizeof extrnfilename, "the file name is not terminated in its buffer");
    if (n == 0) return;
    fuzz::check(n >= 4 && std::strcmp(extrnfilename + n - 4, ".lvx") == 0, "the file name lacks .lvx");
    fuzz::check(plainname(std::string(extrnfilename, n - 4).c_str()), "a refused name was kept");
}

// The main menu's password prompt: four characters at most, then the three zeros of the moved
// text (what stood further on from an earlier password may stay: only strings are read).
void password() {
    pw[0] = 5;
    cgets(pw);
    adjcgets(pw);
    const std::size_t n = strnlen(pw, sizeof pw);
    fuzz::check(n <= 4, "a password longer than four characters");
    for (std::size_t i = n; i < n + 3; i++) fuzz::check(pw[i] == 0, "no zeros after the password");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    platform::MachineScope scope;
    fuzz::KeyFeed feed(keystrokes(data + 2, data + size));
    platform::pc().attach(feed);
    reset_game_globals();
    if (data[0] & 4) initgraph();
    if (data[0] & 8) gotoxy(1 + data[1] % 80, 1 + data[1] % 25);  // start anywhere, even the last row

    try {
        switch (data[0] & 3) {
        case 0: line_input(data[1]); break;
        case 1: stdin_line(data[1]); break;
        case 2: external_name(); break;
        default: password(); break;
        }
    } catch (const platform::RunEnded&) {
        fuzz::fail("the line input did not end at Enter");
    }

    const platform::Console& con = platform::pc().console;
    fuzz::check(con.cursor_col() >= 1 && con.cursor_col() <= con.window_cols() && con.cursor_row() >= 1 &&
                    con.cursor_row() <= 25,
                "the cursor left the window");
    return 0;
}
