// The keyboard and the mouse meet the backend at input points: what arrives there is seen by the
// very call that reached the point.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

using platform::InputPoint;

// Notes the point of each poll and block, then hands over the scripted input inside that same
// call. The clock moves only by wait().
class ScriptedBackend final : public platform::Backend {
public:
    std::vector<InputPoint> polls, blocks;
    std::function<void()> on_input;  // what "arrives" at the next input point

    void wait(uint32_t ms) override { clock_ += ms; }
    void poll(InputPoint p) override {
        polls.push_back(p);
        deliver();
    }
    void block(InputPoint p) override {
        blocks.push_back(p);
        // A block with nothing scripted ends the run by RunEnded, so a read that finds no key
        // cannot block for good.
        if (!on_input) {
            throw platform::RunEnded{0};
        }
        deliver();
    }
    uint64_t now_ms() const override { return clock_; }

private:
    void deliver() {
        // The callback is taken out before it runs, so each one is delivered once, and a running
        // callback may set on_input for the next point without destroying itself.
        if (auto f = std::exchange(on_input, nullptr)) {
            f();
        }
    }
    uint64_t clock_ = 0;
};

class InputPoints : public vtest::MachineTest {
protected:
    void SetUp() override { machine().attach(backend); }
    ScriptedBackend backend;
};

TEST_F(InputPoints, KeyTestPollsAndSeesWhatArrived) {
    backend.on_input = [this] { machine().keyboard.send(0x1E); };
    EXPECT_TRUE(machine().keyboard.key_waiting());
    EXPECT_EQ(backend.polls, std::vector<InputPoint>{InputPoint::key_test});
    EXPECT_EQ(machine().keyboard.buffer().size(), 1u);  // nothing removed
}

TEST_F(InputPoints, KeyReadBlocksOnlyWhileTheBufferIsEmpty) {
    machine().keyboard.send(0x1E);
    EXPECT_EQ(machine().keyboard.read_key(), 0x1E61);
    EXPECT_TRUE(backend.blocks.empty());

    // A release alone stores nothing: the read blocks again until a make arrives.
    backend.on_input = [this] {
        machine().keyboard.send(0x9E);
        backend.on_input = [this] { machine().keyboard.send(0x30); };
    };
    // The first block delivers the release 9Eh, which leaves the buffer empty, and sets up the
    // next callback; the second delivers 30h, read as 3062h, b.
    EXPECT_EQ(machine().keyboard.read_key(), 0x3062);
    EXPECT_EQ(backend.blocks, (std::vector<InputPoint>{InputPoint::key_read, InputPoint::key_read}));
}

TEST_F(InputPoints, MousePositionIsReadAfterTheInputPoint) {
    machine().mouse.set_position(10, 10);
    backend.on_input = [this] {
        machine().mouse.set_position(100, 50);
        machine().mouse.set_buttons(4);
    };
    platform::Regs r;
    // Function 3 polls before it fills the registers, so CX and DX give the 100 and 50 set during
    // the poll, not the earlier 10 and 10.
    r.ax = 3;
    machine().mouse.interrupt(r);
    EXPECT_EQ(backend.polls, std::vector<InputPoint>{InputPoint::mouse_read});
    EXPECT_EQ(r.bx, 4);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 50);
}

TEST_F(InputPoints, ConsoleKeyTestCountsAPendingScanCode) {
    machine().keyboard.send(0x3B);  // F1: 0, then 3Bh
    // The low byte 0 answers the first read. The high byte 3Bh stays pending for the second, and
    // key_waiting has to count it.
    EXPECT_EQ(machine().console.read_char(), 0);
    EXPECT_TRUE(machine().console.key_waiting());
    EXPECT_EQ(machine().console.read_char(), 0x3B);
    EXPECT_FALSE(machine().console.key_waiting());
}

}  // namespace
