/*
 * Checks which machine the free BIOS and port functions act on, and that they reach its devices. A
 * MachineScope makes its machine current until the scope ends, so scopes nest and must end in
 * reverse order. The functions in platform work on whatever pc() returns at the time, and the
 * tests compare their effect with the scope's own machine.
 */
#include <gtest/gtest.h>

#include "platform/pc/bios.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"

namespace {

TEST(MachineScope, MakesAFreshMachineCurrentAndPutsThePreviousBack) {
    platform::Machine& outer = platform::pc();
    {
        platform::MachineScope a;
        EXPECT_EQ(&platform::pc(), &a.machine());
        EXPECT_NE(&a.machine(), &outer);
        a.machine().console.move_cursor(5, 5);
        {
            platform::MachineScope b;
            EXPECT_EQ(&platform::pc(), &b.machine());
            EXPECT_EQ(b.machine().console.cursor_col(), 1);  // fresh, nothing shared
        }
        EXPECT_EQ(&platform::pc(), &a.machine());
    }
    EXPECT_EQ(&platform::pc(), &outer);
}

TEST(Machine, StartsInTextModeWithTheQuietBackend) {
    platform::MachineScope scope;
    platform::Machine& m = scope.machine();
    EXPECT_EQ(m.video.mode(), platform::Video::text_mode);
    EXPECT_EQ(m.console.window_cols(), 80);
    EXPECT_EQ(m.backend().now_ms(), 0u);
    platform::wait_ms(30);
    EXPECT_EQ(m.backend().now_ms(), 30u);
    EXPECT_EQ(platform::getvect(9), &platform::Keyboard::system_handler);
}

TEST(BiosServices, WorkOnTheCurrentMachine) {
    platform::MachineScope scope;
    platform::Machine& m = scope.machine();
    platform::int10_setmode(0x13);
    EXPECT_EQ(m.video.mode(), 0x13);
    EXPECT_EQ(m.console.window_cols(), 40);

    // Taken before vram() is called, as the test needs the count to grow across the access through
    // the pointer.
    const uint64_t g = m.video.generation();
    platform::vram()[7] = 9;
    EXPECT_EQ(m.video.memory()[7], 9);
    EXPECT_GT(m.video.generation(), g);  // the backend sees the screen may have changed

    platform::outportb(0x3C8, 1);
    // The DAC takes three bytes for an entry: index 1 gets 10, 20, 30. Port 3C7h then sets the
    // entry to read, and the first byte back is 10.
    for (uint8_t v : {10, 20, 30}) {
        platform::outportb(0x3C9, v);
    }
    platform::outportb(0x3C7, 1);
    EXPECT_EQ(platform::inportb(0x3C9), 10);

    m.keyboard.send(0x1E);
    EXPECT_EQ(platform::inportb(0x60), 0x1E);
    // Read after the send, as the system handler has already acknowledged that key; only the two
    // writes below are measured.
    const unsigned eoi = m.keyboard.eoi_count();
    platform::outportb(0x20, 0x20);
    platform::outportb(0x20, 0x0B);  // not an end of interrupt
    EXPECT_EQ(m.keyboard.eoi_count(), eoi + 1);

    EXPECT_TRUE(platform::int16_ready());
    EXPECT_EQ(platform::int16_read(), 0x1E61);
    EXPECT_FALSE(platform::int16_ready());

    platform::Regs r;
    platform::int33(r);
    EXPECT_EQ(r.ax, 0xFFFF);
}

TEST(BiosServices, OnlyVector9IsWired) {
    platform::MachineScope scope;
    static int calls;
    calls = 0;
    const platform::InterruptHandler counter = [] { ++calls; };
    platform::setvect(8, counter);
    EXPECT_EQ(platform::getvect(8), nullptr);
    platform::setvect(9, counter);
    EXPECT_EQ(platform::getvect(9), counter);
    platform::call_handler(platform::getvect(9));
    // A null handler is skipped, so the count stays at 1.
    platform::call_handler(nullptr);
    EXPECT_EQ(calls, 1);
}

}  // namespace
