/*
 * Sends scan codes to the emulated keyboard and checks what the line, key and text calls make of
 * them, in the caller's buffer, on the screen and at the cursor. Small helpers build the byte
 * sequences, which are normally queued in full before the call under test, so a read that runs dry
 * ends the run instead of hanging. Input too long for that queue comes from a backend that hands
 * over one byte whenever a read blocks.
 */
#include "input/console.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

using vtest::Bytes;

// Keys as bytes the keyboard sends; everything is queued before the read starts.
constexpr uint8_t BS = 0x0E, ENTER = 0x1C, ESC = 0x01, TAB = 0x0F;
// A release is the make code with bit 7 set: A sends 0x1E, then 0x9E.
Bytes tap(uint8_t scan) { return {scan, static_cast<uint8_t>(scan | 0x80)}; }
// The 0xE0 prefix comes before the make and again before the break; without it the same code means
// the keypad key.
Bytes grey(uint8_t scan) { return {0xE0, scan, 0xE0, static_cast<uint8_t>(scan | 0x80)}; }
// 0x2A and 0xAA are left Shift going down and up around the key.
Bytes shifted(uint8_t scan) { return {0x2A, scan, static_cast<uint8_t>(scan | 0x80), 0xAA}; }
Bytes keys(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}
constexpr uint8_t A = 0x1E, B = 0x30, C = 0x2E, D = 0x20, E = 0x12, LEFT = 0x4B, RIGHT = 0x4D, F1 = 0x3B;

class ConsoleCalls : public vtest::MachineTest {};

struct LineCase {
    const char* what;
    uint8_t max;
    Bytes bytes;
    std::string text;    // what the buffer holds
    std::string screen;  // row 1 after the prompt "> "
};

// The limit counts the closing zero, so 5 keeps four characters and 3 keeps two. In the case that
// makes room, c is refused after "ab", the backspace takes b away and d then fits, which gives
// "ad".
const LineCase line_cases[] = {
    {"five typed, four kept", 5, keys({tap(A), tap(B), tap(C), tap(D), tap(E), tap(ENTER)}), "abcd", "> abcd"},
    {"backspace drops the last", 5, keys({tap(A), tap(B), tap(BS), tap(C), tap(ENTER)}), "ac", "> ac"},
    {"left arrow erases too", 5, keys({tap(A), tap(B), grey(LEFT), tap(C), tap(ENTER)}), "ac", "> ac"},
    {"keypad left arrow as well", 5, keys({tap(A), tap(B), tap(LEFT), tap(C), tap(ENTER)}), "ac", "> ac"},
    {"backspace on an empty line", 5, keys({tap(BS), grey(LEFT), tap(A), tap(ENTER)}), "a", "> a"},
    {"enter at once", 5, keys({tap(ENTER)}), "", ">"},
    {"other extended keys are ignored", 5, keys({tap(A), grey(RIGHT), tap(F1), tap(B), tap(ENTER)}), "ab", "> ab"},
    {"esc and tab are characters", 5, keys({tap(ESC), tap(TAB), tap(ENTER)}), "\x1b\t", "> \x1b\t"},
    {"shift gives capitals", 9, keys({shifted(A), tap(B), tap(ENTER)}), "Ab", "> Ab"},
    {"erase after a full line makes room", 3, keys({tap(A), tap(B), tap(C), tap(BS), tap(D), tap(ENTER)}), "ad", "> ad"},
    {"keypad enter ends the line", 5, keys({tap(A), grey(ENTER)}), "a", "> a"},
};

TEST_F(ConsoleCalls, LineInputEditing) {
    for (const auto& c : line_cases) {
        // A new machine for each case, so that screen text, cursor and waiting keys of one case
        // cannot reach the next.
        platform::MachineScope fresh;
        vtest::send(fresh.machine(), c.bytes);
        cprintf("> ");
        char buf[16];
        // The filler is not zero, so the string comparison below passes only if cgets writes the
        // closing zero itself.
        std::fill(std::begin(buf), std::end(buf), '#');
        // Byte 0 carries the limit in; cgets puts the length in byte 1 and the text from byte 2
        // on.
        buf[0] = static_cast<char>(c.max);
        cgets(buf);
        EXPECT_EQ(buf[0], c.max) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(buf[1]), c.text.size()) << c.what;
        EXPECT_EQ(std::string(buf + 2), c.text) << c.what;
        EXPECT_EQ(vtest::text_row(fresh.machine(), 1), c.screen) << c.what;
        // Columns count from 1 and the prompt takes two: after "abcd" the cursor is at 2 + 4 + 1 =
        // 7. Enter therefore leaves the cursor on the line.
        EXPECT_EQ(fresh.machine().console.cursor_col(), static_cast<int>(2 + c.text.size() + 1)) << c.what;
        EXPECT_TRUE(fresh.machine().keyboard.buffer().empty()) << c.what;
    }
}

TEST_F(ConsoleCalls, LineInputWaitsForEnter) {
    send(keys({tap(A), tap(B)}));
    // Two leading bytes plus the limit of 5, closing zero included, make 7.
    char buf[7] = {5};
    EXPECT_THROW(cgets(buf), platform::RunEnded);  // no Enter will ever come
}

TEST_F(ConsoleCalls, LineInputLeavesKeysAfterEnterWaiting) {
    send(keys({tap(A), tap(ENTER), tap(B)}));
    char buf[7] = {5};
    cgets(buf);
    EXPECT_STREQ(buf + 2, "a");
    EXPECT_EQ(getch(), 'b');
}

TEST_F(ConsoleCalls, StandardInputLineKeepsTheStartOfAWholeLine) {
    machine().console.move_cursor(1, 8);
    send(keys({tap(A), tap(B), tap(C), tap(D), tap(E), tap(BS), tap(C), tap(ENTER), tap(B), tap(ENTER)}));
    // Room for three characters and the zero. The line is edited as a whole first, "abcde" to
    // "abcd" to "abcdc", and only then cut to "abc"; cutting while typing would let the backspace
    // remove c.
    char name[4];
    readline(name, sizeof name);
    EXPECT_STREQ(name, "abc");
    EXPECT_EQ(text_row(8), "abcdc");  // the whole line was echoed
    EXPECT_EQ(machine().console.cursor_col(), 1);
    EXPECT_EQ(machine().console.cursor_row(), 9);  // the line end is echoed too
    readline(name, sizeof name);
    EXPECT_STREQ(name, "b");  // nothing of the first line was left over
}

// Hands the keyboard one byte each time a read blocks: for input longer than the BIOS buffer.
class TypistBackend final : public platform::Backend {
public:
    explicit TypistBackend(Bytes bytes) : bytes_(std::move(bytes)) {}
    void wait(uint32_t) override {}
    void poll(platform::InputPoint) override {}
    // Runs when a read finds no key. It hands over a single byte, so a make and its break arrive
    // in separate calls, and it ends the run once the bytes are used up.
    void block(platform::InputPoint) override {
        if (next_ == bytes_.size()) {
            throw platform::RunEnded{0};
        }
        platform::pc().keyboard.send(bytes_[next_++]);
    }
    uint64_t now_ms() const override { return 0; }

private:
    Bytes bytes_;
    std::size_t next_ = 0;
};

TEST_F(ConsoleCalls, StandardInputLineHoldsAtMost127Characters) {
    Bytes typed;
    for (int i = 0; i < 130; ++i) {
        // The 127 a fill the line and the b are dropped, so the backspace removes an a and c takes
        // its place: 126 a and one c. Had a b been kept, the backspace would have removed that
        // instead.
        const Bytes k = tap(i < 127 ? A : B);  // the three b are beyond the line's room
        typed.insert(typed.end(), k.begin(), k.end());
    }
    const Bytes tail = keys({tap(BS), tap(C), tap(ENTER)});
    typed.insert(typed.end(), tail.begin(), tail.end());
    TypistBackend typist(typed);
    machine().attach(typist);
    char line[200];
    readline(line, sizeof line);
    EXPECT_EQ(std::string(line), std::string(126, 'a') + "c");
}

// An extended key has no character: getch gives 0 first and the scan code on the next call.
// bioskey_read gives both halves in one word, for A the scan code 0x1E above the character 0x61.
TEST_F(ConsoleCalls, GetchGivesExtendedKeysInTwoReads) {
    send(keys({grey(LEFT), tap(F1), tap(A)}));
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x4B);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x3B);
    EXPECT_EQ(bioskey_waiting(), 1);
    EXPECT_EQ(bioskey_read(), 0x1E61);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(bioskey_waiting(), 0);
}

TEST_F(ConsoleCalls, CprintfFormatsAndBoundsItsText) {
    gotoxy(3, 2);
    cprintf("%s=%d", "level", 7);
    EXPECT_EQ(text_row(2), "  level=7");
    const std::string longer(3000, 'x');
    clrscr();
    cprintf("%s", longer.c_str());
    // 1023 characters written: 12 full rows and 63 more.
    EXPECT_EQ(machine().console.cursor_row(), 13);
    EXPECT_EQ(machine().console.cursor_col(), 64);
}

TEST_F(ConsoleCalls, ColoursCursorAndDelay) {
    textcolor(12);
    textbackground(1);
    cprintf("r");
    // The background is in the high four bits and the text colour in the low four: 1 * 16 + 12 =
    // 0x1C.
    EXPECT_EQ(machine().video.text(0, 0).attr, 0x1C);
    // Row 26 is below the 25-row screen, so the call moves nothing and the cursor stays in column
    // 2, after the r.
    gotoxy(1, 26);
    EXPECT_EQ(machine().console.cursor_col(), 2);
    hidecursor();
    EXPECT_FALSE(machine().console.cursor_visible());
    normalcursor();
    EXPECT_TRUE(machine().console.cursor_visible());
    delay(30);
    delay(5);
    EXPECT_EQ(machine().backend().now_ms(), 35u);
}

}  // namespace
