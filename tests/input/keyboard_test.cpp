/*
 * Sends raw scan codes through the game's own keyboard handler and checks the globals it keeps,
 * five held-key flags and the last key. kb_ready() has to install the handler before any byte is
 * sent, and kb_reset() gives the keyboard back to the system. The globals outlive each machine, so
 * the fixture clears them on both sides of a test.
 */
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

using vtest::Bytes;
using Flags = std::array<uint8_t, 5>;  // esc, left, right, up, down

Flags flags() { return {esc, left, right, up, down}; }

class GameHandler : public vtest::MachineTest {
protected:
    // The order matters: the reset clears oldhandler, which kb_ready then fills with the handler
    // it replaces.
    void SetUp() override {
        reset_input_globals();
        kb_ready();
    }
    void TearDown() override { reset_input_globals(); }
};

struct FlagCase {
    const char* what;
    Bytes bytes;
    Flags flags;
    uint8_t key;
};

// key is the last byte with bit 7 cleared, whether make, break or prefix: 0xE0 alone leaves 0x60
// and the break 0xCD leaves 0x4D. The flags follow makes and breaks separately, so releasing up
// with 0xC8 leaves down set.
const FlagCase flag_cases[] = {
    {"esc pressed", {0x01}, {1, 0, 0, 0, 0}, 0x01},
    {"esc pressed and released", {0x01, 0x81}, {0, 0, 0, 0, 0}, 0x01},
    {"left and right held together", {0x4B, 0x4D}, {0, 1, 1, 0, 0}, 0x4D},
    {"up and down", {0x48, 0x50, 0xC8}, {0, 0, 0, 0, 1}, 0x48},
    {"grey left pressed", {0xE0, 0x4B}, {0, 1, 0, 0, 0}, 0x4B},
    {"grey left released", {0xE0, 0x4B, 0xE0, 0xCB}, {0, 0, 0, 0, 0}, 0x4B},
    {"prefix alone", {0xE0}, {0, 0, 0, 0, 0}, 0x60},
    {"a break with no make", {0xCD}, {0, 0, 0, 0, 0}, 0x4D},
    {"repeated makes", {0x4D, 0x4D, 0x4D}, {0, 0, 1, 0, 0}, 0x4D},
};

TEST_F(GameHandler, KeepsTheFiveFlags) {
    for (const auto& c : flag_cases) {
        // Only the globals start over; the handler stays installed on the machine, so the next
        // bytes still reach it.
        reset_input_globals();
        send(c.bytes);
        EXPECT_EQ(flags(), c.flags) << c.what;
        EXPECT_EQ(key, c.key) << c.what;
    }
}

TEST_F(GameHandler, OtherKeysChangeOnlyKey) {
    // Esc, left and up are held throughout, so a stray byte that clears a flag is noticed as well
    // as one that sets it.
    send({0x01, 0x4B, 0x48});
    for (uint8_t b : {0x1E, 0x9E, 0x39, 0x2A, 0xC9, 0x47}) {  // a, space, shift, keypad 7 and 9
        send({b});
        EXPECT_EQ(flags(), (Flags{1, 1, 0, 1, 0})) << int(b);
        EXPECT_EQ(key, b & 0x7F) << int(b);
    }
}

TEST_F(GameHandler, AcknowledgesEachInterruptAndKeepsKeysFromTheBios) {
    const unsigned before = machine().keyboard.eoi_count();
    send({0x1E, 0x9E, 0x1C, 0x9C});
    // One acknowledgement for each byte, releases included.
    EXPECT_EQ(machine().keyboard.eoi_count(), before + 4);
    EXPECT_TRUE(machine().keyboard.buffer().empty());
}

TEST_F(GameHandler, ReadySavesTheSystemHandler) {
    EXPECT_EQ(oldhandler, &platform::Keyboard::system_handler);
    EXPECT_EQ(machine().keyboard.getvect(), &keypress);
    EXPECT_EQ(kb_ready(), 0);  // a second install saves the game's own handler
    EXPECT_EQ(oldhandler, &keypress);
}

// A buffer word has the scan code in its high byte and the character in its low byte: Esc is
// 0x011B, and an arrow, having no character, is 0x4800. A release as the last byte puts nothing in
// the buffer.
struct HandBack {
    const char* what;
    Bytes bytes;
    std::vector<uint16_t> buffer;
};

// kb_reset hands the byte still in port 60h to the system handler.
const HandBack hand_back_cases[] = {
    {"esc held", {0x01}, {0x011B}},
    {"esc released", {0x01, 0x81}, {}},
    {"grey arrow held (the prefix is gone)", {0xE0, 0x48}, {0x4800}},
    {"letter held", {0x1E}, {0x1E61}},
};

TEST_F(GameHandler, ResetGivesTheLastByteToTheSystemHandler) {
    for (const auto& c : hand_back_cases) {
        platform::MachineScope fresh;
        reset_input_globals();
        kb_ready();
        vtest::send(fresh.machine(), c.bytes);
        EXPECT_EQ(kb_reset(), 0);
        EXPECT_EQ(fresh.machine().keyboard.getvect(), &platform::Keyboard::system_handler) << c.what;
        const auto& q = fresh.machine().keyboard.buffer();
        EXPECT_EQ(std::vector<uint16_t>(q.begin(), q.end()), c.buffer) << c.what;
    }
}

TEST_F(GameHandler, AfterResetKeysReachTheBiosAgain) {
    send({0x4B});
    kb_reset();
    machine().keyboard.send(0xCB);
    machine().keyboard.send(0x30);
    EXPECT_EQ(left, 1);  // the game's flags no longer follow the keys
    const auto& q = machine().keyboard.buffer();
    // 0x4B00 comes from the byte kb_reset handed over; the release 0xCB adds no key, and 0x30 then
    // arrives as b.
    EXPECT_EQ(std::vector<uint16_t>(q.begin(), q.end()), (std::vector<uint16_t>{0x4B00, 0x3062}));
}

TEST(InputGlobals, ResetGivesTheLoadTimeValues) {
    // Everything is set away from its load-time value first, so a global the reset left out would
    // show.
    key = 7;
    esc = left = right = up = down = 1;
    oldhandler = &keypress;
    reset_input_globals();
    EXPECT_EQ(key, 0);
    EXPECT_EQ(flags(), (Flags{0, 0, 0, 0, 0}));
    EXPECT_EQ(oldhandler, nullptr);
}

}  // namespace
