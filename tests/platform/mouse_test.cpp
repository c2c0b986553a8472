/*
 * Calls the emulated mouse driver through its registers, as a program does by interrupt 33h. The
 * test places the pointer and buttons on the host's side, then reads them back with function 3.
 * The ranges that limit the answer are set by function 7 and by a mode set.
 */
#include <gtest/gtest.h>

#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

using platform::Regs;

class MouseTest : public vtest::MachineTest {
protected:
    Regs call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r;
        r.ax = ax;
        r.cx = cx;
        r.dx = dx;
        machine().mouse.interrupt(r);
        return r;
    }
};

TEST_F(MouseTest, ResetReportsTheDriverAndThreeButtons) {
    const Regs r = call(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
}

TEST_F(MouseTest, WithoutADriverOnlyTheResetAnswers) {
    machine().mouse.set_installed(false);
    machine().mouse.set_position(5, 6);
    EXPECT_EQ(call(0).ax, 0);
    // 77 and 88 differ from the position 5, 6, so finding them again shows that the registers were
    // left alone.
    const Regs r = call(3, 77, 88);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(r.cx, 77);
    EXPECT_EQ(r.dx, 88);
}

struct ClampCase {
    int x, y;
    uint16_t cx, dx;
};

TEST_F(MouseTest, PositionIsClampedToTheRanges) {
    machine().set_mode(0x13);
    const ClampCase cases[] = {
        {0, 0, 0, 0}, {160, 100, 160, 100}, {400, 250, 319, 199}, {-5, -5, 0, 0}, {319, 199, 319, 199},
    };
    for (const auto& c : cases) {
        machine().mouse.set_position(c.x, c.y);
        const Regs r = call(3);
        EXPECT_EQ(r.cx, c.cx) << c.x;
        EXPECT_EQ(r.dx, c.dx) << c.y;
    }
}

TEST_F(MouseTest, HorizontalRangeHoldsUntilTheNextModeSet) {
    call(7, 0, 40);
    machine().mouse.set_position(300, 10);
    EXPECT_EQ(call(3).cx, 40);
    call(7, 50, 20);  // given the wrong way round, the driver swaps them
    machine().mouse.set_position(0, 10);
    EXPECT_EQ(call(3).cx, 20);

    machine().set_mode(0x13);
    machine().mouse.set_position(300, 10);
    EXPECT_EQ(call(3).cx, 300);
    machine().mouse.set_position(600, 10);
    EXPECT_EQ(call(3).cx, 319);
    machine().set_mode(0x03);
    // The place is limited when it is read, not when it is set: the same 600 gave 319 in mode 13h
    // and comes back whole here, with no new set_position.
    EXPECT_EQ(call(3).cx, 600);
}

TEST_F(MouseTest, ButtonsAreReportedAsTheyStand) {
    // Bits 0 and 2: the left and the middle button.
    machine().mouse.set_buttons(5);
    EXPECT_EQ(call(3).bx, 5);
}

}  // namespace
