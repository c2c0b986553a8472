// The headless timeline: when a script's lines reach the machine, what a held key repeats, how a
// run ends, and the dump files. The tests play the program's part by calling the machine's input
// points directly, the way the game's loops call them.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "support/fixture.h"

using namespace platform;
using namespace platform::headless;
using namespace platform::script;

namespace {

struct Byte {
    uint64_t at;
    int value;
    bool operator==(const Byte&) const = default;
};
std::vector<Byte> received;

// Stands in for vector 9: notes each byte the keyboard controller latches, and when.
void note_byte() { received.push_back({pc().backend().now_ms(), pc().keyboard.port60()}); }

std::vector<int> values() {
    std::vector<int> v;
    for (const Byte& b : received) v.push_back(b.value);
    return v;
}

class HeadlessBackendTest : public vtest::MachineTest {
protected:
    void SetUp() override { received.clear(); }

    void start(std::string_view text, RepeatSettings repeat = {}) {
        auto read = read_script(text);
        ASSERT_TRUE(std::holds_alternative<Script>(read));
        backend_.emplace(machine(), std::get<Script>(std::move(read)), repeat);
        machine().attach(*backend_);
        machine().keyboard.setvect(&note_byte);
    }
    Backend& backend() { return *backend_; }

    // Runs `step` until the run ends; the status it ended with.
    template <typename Step>
    int run_until_end(Step step) {
        for (int i = 0; i < 100000; ++i) {
            try {
                step();
            } catch (const RunEnded& e) {
                return e.status;
            }
        }
        ADD_FAILURE() << "the run did not end";
        return -1;
    }

    std::optional<HeadlessBackend> backend_;
};

TEST_F(HeadlessBackendTest, AWaitCarriesOutTheLinesDueAtItsEnd) {
    start("wait 10\ntap a\nwait 50\ntap b\n");
    backend().wait(9);
    EXPECT_TRUE(received.empty());
    backend().wait(21);  // 30: the tap at 10 arrives at the end of the wait
    EXPECT_EQ(received, (std::vector<Byte>{{30, 0x1E}, {30, 0x9E}}));
    backend().wait(30);  // 60: exactly the time of the second tap
    EXPECT_EQ(backend().now_ms(), 60u);
    EXPECT_EQ(received.size(), 4u);
    EXPECT_EQ(received[2], (Byte{60, 0x30}));
}

TEST_F(HeadlessBackendTest, LinesAtOneTimeKeepTheirOrder) {
    start("tap a\npress up\nrelease up\ntap kp8\ntype aB?\n");
    backend().poll(InputPoint::key_test);
    EXPECT_EQ(values(), (std::vector<int>{0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8, 0x48, 0xC8,
                                          // type: Shift held around each shifted character
                                          0x1E, 0x9E, 0x2A, 0x30, 0xB0, 0xAA, 0x2A, 0x35, 0xB5,
                                          0xAA}));
}

TEST_F(HeadlessBackendTest, TypeUsesAShiftTheScriptHolds) {
    start("press rshift\ntype A\nrelease rshift\n");
    backend().poll(InputPoint::key_test);
    EXPECT_EQ(values(), (std::vector<int>{0x36, 0x1E, 0x9E, 0xB6}));
}

TEST_F(HeadlessBackendTest, KeyBytesReachTheSystemHandlerOneByteAtATime) {
    start("type Az\ntap up\n");
    machine().keyboard.setvect(&Keyboard::system_handler);
    EXPECT_TRUE(machine().keyboard.key_waiting());
    EXPECT_EQ(machine().keyboard.read_key(), 0x1E41);
    EXPECT_EQ(machine().keyboard.read_key(), 0x2C7A);
    EXPECT_EQ(machine().keyboard.read_key(), 0x4800);  // grey key: character 00h
}

TEST_F(HeadlessBackendTest, ABlockingReadJumpsToTheNextLine) {
    start("wait 1000\ntap a\nwait 500\nmouse 5 6\n");
    backend().block(InputPoint::key_read);
    EXPECT_EQ(backend().now_ms(), 1000u);
    EXPECT_EQ(received.size(), 2u);
    backend().block(InputPoint::key_read);  // the mouse line is the next thing to hand over
    EXPECT_EQ(backend().now_ms(), 1500u);
}

TEST_F(HeadlessBackendTest, OnlyATightPollingLoopJumps) {
    struct Case {
        const char* loop;
        std::vector<InputPoint> polls;
        uint32_t wait;
        uint64_t seen_at;
    };
    const Case cases[] = {
        // The quit confirmation's key test, over and over: the clock goes to the key.
        {"key tests", {InputPoint::key_test}, 0, 1010},
        // An editor drag reads the mouse with no wait: the same.
        {"mouse reads", {InputPoint::mouse_read}, 0, 1010},
        // Mouse and key polls with no wait between: the second mouse read is tight.
        {"mixed polls", {InputPoint::mouse_read, InputPoint::key_test}, 0, 1010},
        // The intro tests for a key, then waits 125 ms: its own timing, 9 passes.
        {"intro", {InputPoint::key_test}, 125, 1125},
        // The editor's pass: mouse read, key test, 5 ms.
        {"editor pass", {InputPoint::mouse_read, InputPoint::key_test}, 5, 1010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        received.clear();
        start("wait 1010\ntap a\nwait 100\n");
        Regs r;
        for (int pass = 0; pass < 1000 && received.empty(); ++pass) {
            for (InputPoint p : c.polls) {
                if (p == InputPoint::mouse_read) {
                    r.ax = 3;
                    machine().mouse.interrupt(r);
                } else {
                    machine().keyboard.key_waiting();
                }
            }
            if (c.wait) backend().wait(c.wait);
        }
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received[0].at, c.seen_at);
    }
}

// The quit confirmation polls and reads keys one by one: while keys wait in the BIOS buffer the
// program is busy, so the clock stays until it has read them all.
TEST_F(HeadlessBackendTest, KeyTestsWithKeysWaitingDoNotJump) {
    start("tap x\ntap enter\ntap n\nwait 100\ntap y\nwait 10\n");
    machine().keyboard.setvect(&platform::Keyboard::system_handler);
    std::vector<std::pair<uint64_t, uint8_t>> reads;
    while (reads.size() < 4) {
        if (machine().keyboard.key_waiting()) {
            reads.emplace_back(backend().now_ms(), machine().keyboard.read_key() & 0xFF);
        }
    }
    EXPECT_EQ(reads, (std::vector<std::pair<uint64_t, uint8_t>>{{0, 'x'}, {0, 13}, {0, 'n'}, {100, 'y'}}));
}

TEST_F(HeadlessBackendTest, TheEditorPassKeepsFiveMillisecondSteps) {
    start("wait 12\nmouse 100 50\nwait 100\n");
    Regs r;
    std::vector<uint64_t> moved_at;
    for (int pass = 0; pass < 5; ++pass) {
        r.ax = 3;
        machine().mouse.interrupt(r);
        if (r.cx == 100) moved_at.push_back(backend().now_ms());
        machine().keyboard.key_waiting();
        backend().wait(5);
    }
    // Passes at 0, 5, 10, 15, 20: the move at 12 is seen by the pass at 15, and after.
    EXPECT_EQ(moved_at, (std::vector<uint64_t>{15, 20}));
}

TEST_F(HeadlessBackendTest, MouseAndButtonLinesSetTheDriver) {
    start("mouse 125 47\nbutton left down\nbutton middle down\nwait 10\nbutton left up\nwait 10\n");
    Regs r;
    r.ax = 3;
    machine().mouse.interrupt(r);
    EXPECT_EQ(r.cx, 125);
    EXPECT_EQ(r.dx, 47);
    EXPECT_EQ(r.bx, 5);
    backend().wait(10);
    r.ax = 3;
    machine().mouse.interrupt(r);
    EXPECT_EQ(r.bx, 4);
}

TEST_F(HeadlessBackendTest, HeldKeysRepeat) {
    struct Case {
        const char* name;
        const char* script;
        RepeatSettings settings;
        std::vector<Byte> bytes;
    };
    const Case cases[] = {
        {"500 then every 92", "press a\nwait 700\nrelease a\n", {},
         {{0, 0x1E}, {500, 0x1E}, {592, 0x1E}, {684, 0x1E}, {700, 0x9E}}},
        {"the key pressed last repeats", "press a\nwait 300\npress b\nwait 600\nrelease b\n", {},
         {{0, 0x1E}, {300, 0x30}, {800, 0x30}, {892, 0x30}, {900, 0xB0}}},
        {"a press of a held key is one make code", "press a\nwait 100\npress a\nwait 420\n",
         {}, {{0, 0x1E}, {100, 0x1E}, {500, 0x1E}}},
        {"repeat line", "repeat 100 50\npress up\nwait 220\nrelease up\n", {},
         {{0, 0xE0}, {0, 0x48}, {100, 0xE0}, {100, 0x48}, {150, 0xE0}, {150, 0x48},
          {200, 0xE0}, {200, 0x48}, {220, 0xE0}, {220, 0xC8}}},
        {"repeat off", "repeat off\npress a\nwait 2000\nrelease a\n", {},
         {{0, 0x1E}, {2000, 0x9E}}},
        {"settings from the command line", "press a\nwait 100\n", {true, 40, 30},
         {{0, 0x1E}, {40, 0x1E}, {70, 0x1E}, {100, 0x1E}}},
        // A release at the very time of a repeat comes first; no repeat after the script's end.
        {"release on time, end of script", "press a\nwait 500\nrelease a\npress b\nwait 600\n",
         {}, {{0, 0x1E}, {500, 0x9E}, {500, 0x30}, {1000, 0x30}, {1092, 0x30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        start(c.script, c.settings);
        EXPECT_EQ(run_until_end([&] { backend().block(InputPoint::key_read); }), 0);
        EXPECT_EQ(received, c.bytes);
    }
}

TEST_F(HeadlessBackendTest, RepeatsDuringALongWaitArriveInOrderAtItsEnd) {
    start("press a\nwait 600\nrelease a\n");
    backend().wait(1000);
    EXPECT_EQ(values(), (std::vector<int>{0x1E, 0x1E, 0x1E, 0x9E}));
}

TEST_F(HeadlessBackendTest, TheRunEnds) {
    struct Case {
        const char* name;
        const char* script;
        bool waits;       // the program waits 30 ms at a time, else it blocks on key reads
        uint64_t end_at;  // the clock when the run ends
    };
    const Case cases[] = {
        {"empty script, first input point", "", true, 0},
        {"the last line's time", "wait 40\ntap a\n", true, 60},
        {"a trailing wait lets the program run on", "tap a\nwait 100\n", true, 120},
        {"a blocked read with nothing left", "wait 40\ntap a\nwait 1000\n", false, 40},
        {"a blocked read with a key held", "press a\nwait 600\n", false, 592},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.script);
        int status = run_until_end([&] {
            if (c.waits) {
                backend().wait(30);
            } else {
                backend().block(InputPoint::key_read);
            }
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(backend().now_ms(), c.end_at);
    }
}

TEST_F(HeadlessBackendTest, APollingLoopEndsWhenNothingIsLeft) {
    start("tap a\nwait 5000\n");
    EXPECT_EQ(run_until_end([&] { machine().keyboard.key_waiting(); }), 0);
    received.clear();
    start("wait 300\ntap a\n");
    EXPECT_EQ(run_until_end([&] { backend().wait(0); }), 0);  // even a loop of empty waits
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(HeadlessBackendTest, DumpFiles) {
    if (!VOLTRIM_HAVE_PNG) GTEST_SKIP() << "this build writes no PNG";
    machine().console.write("Hello   \r\n  world");
    start("text t1.txt\nstate s1.json\nshot p1.png\nwait 10\ntext t2.txt\nstate s2.json\n"
          "shot p2.png\n");
    backend().wait(5);

    std::string want = "Hello\n  world\n";
    for (int i = 2; i < 25; ++i) want += "\n";
    EXPECT_EQ(vtest::read_file("t1.txt"), want);
    EXPECT_EQ(vtest::read_file("s1.json"), "{\"mode\":3}\n");

    machine().video.set_mode(Video::graphics_mode);
    machine().state_json = [] { return std::string("{\"x\":1.5}"); };
    backend().wait(5);
    EXPECT_EQ(vtest::read_file("t2.txt"), "graphics\n");
    EXPECT_EQ(vtest::read_file("s2.json"), "{\"x\":1.5}\n");

    // PNG width and height, big-endian at bytes 16 and 20: text mode 720 x 400, then 320 x 200.
    auto size = [](const char* name) {
        std::string png = vtest::read_file(name);
        if (png.size() < 24) return std::pair<int, int>{0, 0};
        auto be = [&](int at) {
            return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) |
                   (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
        };
        return std::pair<int, int>{be(16), be(20)};
    };
    EXPECT_EQ(size("p1.png"), (std::pair<int, int>{720, 400}));
    EXPECT_EQ(size("p2.png"), (std::pair<int, int>{320, 200}));
}

TEST_F(HeadlessBackendTest, ADumpThatCannotBeWrittenEndsTheRun) {
    if (!VOLTRIM_HAVE_PNG) GTEST_SKIP() << "this build writes no PNG";
    start("shot no/such/dir/p.png\n");
    testing::internal::CaptureStderr();
    try {
        backend().wait(1);
        ADD_FAILURE() << "the run went on";
    } catch (const RunEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "voltrim: script line 1: cannot write no/such/dir/p.png\n");
}

}  // namespace
