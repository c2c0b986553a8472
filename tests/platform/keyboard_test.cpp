/*
 * Feeds raw scan code bytes to the emulated keyboard and checks what its interrupt 9 handler
 * leaves in the BIOS buffer. A byte sent is latched at port 60h and the handler on vector 9 runs;
 * a make code becomes a 16-bit entry. Shift, caps lock and the E0h prefix are state kept between
 * bytes, so the order within a sequence matters. Reads take entries from the front of the buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

using vtest::Bytes;
using Codes = std::vector<uint16_t>;

class SystemHandler : public vtest::MachineTest {
protected:
    Codes buffer() {
        const auto& q = machine().keyboard.buffer();
        return Codes(q.begin(), q.end());
    }
};

struct KeyCase {
    const char* what;
    Bytes bytes;
    Codes codes;
};

// Most entries hold the scan code in the high byte and the character in the low one. A break code
// is the make code with bit 7 set: 9Eh releases 1Eh. In the left shift row 2Ah makes 1Eh give
// 1E41h, A, until AAh releases it and the key gives 1E61h, a.
const KeyCase key_cases[] = {
    {"letter", {0x1E, 0x9E}, {0x1E61}},
    {"digit and symbol", {0x02, 0x0C, 0x35}, {0x0231, 0x0C2D, 0x352F}},
    {"left shift", {0x2A, 0x1E, 0x02, 0xAA, 0x1E}, {0x1E41, 0x0221, 0x1E61}},
    {"right shift", {0x36, 0x35, 0xB6}, {0x353F}},
    {"caps lock turns letters only", {0x3A, 0xBA, 0x1E, 0x02, 0x27}, {0x1E41, 0x0231, 0x273B}},
    {"shift undoes caps lock on letters", {0x3A, 0xBA, 0x2A, 0x1E, 0x02}, {0x1E61, 0x0221}},
    {"caps lock twice", {0x3A, 0xBA, 0x3A, 0xBA, 0x1E}, {0x1E61}},
    {"a held caps lock toggles once", {0x3A, 0x3A, 0x3A, 0xBA, 0x1E}, {0x1E41}},
    {"break codes store nothing", {0x9E, 0x81, 0xC8}, {}},
    {"esc enter backspace tab space", {0x01, 0x1C, 0x0E, 0x0F, 0x39}, {0x011B, 0x1C0D, 0x0E08, 0x0F09, 0x3920}},
    {"function keys", {0x3B, 0x44, 0x57, 0x58}, {0x3B00, 0x4400, 0x8500, 0x8600}},
    {"grey arrows", {0xE0, 0x48, 0xE0, 0x4B, 0xE0, 0x4D, 0xE0, 0x50}, {0x4800, 0x4B00, 0x4D00, 0x5000}},
    {"grey arrow release", {0xE0, 0x48, 0xE0, 0xC8}, {0x4800}},
    {"keypad enter differs from enter", {0xE0, 0x1C, 0x1C}, {0xE00D, 0x1C0D}},
    {"keypad arrows without num lock", {0x48, 0x4B, 0x4D, 0x50}, {0x4800, 0x4B00, 0x4D00, 0x5000}},
    {"fake shifts around a grey key", {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA, 0x1E}, {0x4800, 0x1E61}},
    {"modifiers and locks store nothing", {0x1D, 0x38, 0x45, 0x46, 0xE0, 0x1D, 0xE0, 0x38}, {}},
};

TEST_F(SystemHandler, TurnsMakeCodesIntoBiosCodes) {
    for (const auto& c : key_cases) {
        // Each row gets a machine of its own, as a shift or caps lock left on by one row would
        // change the codes of the next.
        platform::MachineScope fresh;
        vtest::send(fresh.machine(), c.bytes);
        const auto& q = fresh.machine().keyboard.buffer();
        EXPECT_EQ(Codes(q.begin(), q.end()), c.codes) << c.what;
    }
}

TEST_F(SystemHandler, BufferHoldsFifteenKeysAndDropsTheRest) {
    for (uint8_t scan = 0x02; scan < 0x02 + 17; ++scan) {  // 1 ... 0 - = Backspace Tab q w e
        send({scan});
    }
    ASSERT_EQ(buffer().size(), 15u);
    EXPECT_EQ(buffer().front(), 0x0231);  // the first key is kept
    EXPECT_EQ(buffer().back(), 0x1071);   // q, the fifteenth key; w and e were dropped
    EXPECT_EQ(machine().keyboard.read_key(), 0x0231);
    send({0x2C});
    EXPECT_EQ(buffer().back(), 0x2C7A);  // room again after a read
}

TEST_F(SystemHandler, AcknowledgesEveryInterrupt) {
    send({0xE0, 0x48, 0x1E});
    // The E0h prefix raises an interrupt of its own and must be acknowledged too: three bytes, two
    // keys.
    EXPECT_EQ(machine().keyboard.eoi_count(), 3u);
}

TEST_F(SystemHandler, SendLatchesTheByteAndRaisesVector9Once) {
    // Static, as the handler is a lambda without captures; the count is set to 0 again in case the
    // test runs more than once in a process.
    static unsigned calls;
    static uint8_t seen;
    calls = 0;
    machine().keyboard.setvect([] {
        ++calls;
        seen = platform::pc().keyboard.port60();
    });
    send({0x9E});
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(seen, 0x9E);
    EXPECT_EQ(machine().keyboard.port60(), 0x9E);
    EXPECT_TRUE(buffer().empty());
}

TEST_F(SystemHandler, ReadingAnEmptyBufferWithNoInputEndsTheRun) {
    EXPECT_FALSE(machine().keyboard.key_waiting());
    EXPECT_THROW(machine().keyboard.read_key(), platform::RunEnded);
}

}  // namespace
