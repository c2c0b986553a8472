// The window's keyboard, mouse and close button as the PC model sees them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"
#include "platform/script/script.h"
#include "window_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class WindowInput : public vtest::WindowTest {};

// The bytes expected when the key goes down and when it comes up. A release is the press with the
// top bit of its last byte set, 0x48 to 0xC8, while an E0 prefix stays as it is.
struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    Bytes make, brk;
};

// Grey up and keypad 8 share 0x48 and differ only in the E0 prefix, as do the two Enter keys with
// 0x1C.
TEST_F(WindowInput, HostKeysReachInterrupt9AsSetOneBytes) {
    const KeyCase cases[] = {
        {"grey up", SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {"keypad 8", SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
        {"grey left", SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"enter", SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
        {"esc", SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {"a", SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {"right ctrl", SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"f11", SDL_SCANCODE_F11, {0x57}, {0xD7}},
    };
    open();
    log_bytes();
    for (const KeyCase& c : cases) {
        key(c.scancode, true);
        // The wait is the input point that takes the queued event; take_bytes() then empties the
        // log, so the press and the release are checked apart.
        backend().wait(1);
        EXPECT_EQ(take_bytes(), c.make) << c.what;
        key(c.scancode, false);
        backend().wait(1);
        EXPECT_EQ(take_bytes(), c.brk) << c.what;
    }
}

TEST_F(WindowInput, TheSystemHandlerFillsTheBiosBuffer) {
    open();
    key(SDL_SCANCODE_ESCAPE, true);
    key(SDL_SCANCODE_ESCAPE, false);
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, false);
    backend().wait(1);
    // Each word has the scan code in its high byte and the character in its low byte: 0x1E61 is
    // key 0x1E and 'a'. The two releases add nothing.
    EXPECT_EQ(machine().keyboard.buffer(), (std::deque<uint16_t>{0x011B, 0x1E61}));
}

TEST_F(WindowInput, HostRepeatIsIgnoredAndTheKeyboardRepeatsByItself) {
    platform::LiveSession session;
    // Repeat on, first after 30 ms, then every 10 ms. The 1 ms wait below ends before the first
    // one is due.
    session.repeat = {true, 30, 10};
    open(vtest::test_window, std::move(session));
    log_bytes();
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, true, KMOD_NONE, 1);  // the host's repeat
    backend().wait(1);
    EXPECT_EQ(take_bytes(), Bytes{0x1E});
    backend().wait(100);  // repeats from 30 ms after the press, every 10 ms
    const Bytes repeats = take_bytes();
    // The window runs on the real clock, so the exact number is left open; about seven would fit
    // in the time. Whatever the number, each must be the press byte again with no release between.
    EXPECT_GE(repeats.size(), 3u);
    EXPECT_EQ(repeats, Bytes(repeats.size(), 0x1E));
    key(SDL_SCANCODE_A, false);
    backend().wait(1);
    EXPECT_EQ(take_bytes(), Bytes{0x9E});
    // Longer than both the delay and the interval, so a repeat still running after the release
    // would show.
    backend().wait(60);
    EXPECT_EQ(take_bytes(), Bytes{});
}

TEST_F(WindowInput, AltEnterIsTheWindowsOwn) {
    open();
    log_bytes();
    key(SDL_SCANCODE_LALT, true, KMOD_LALT);
    key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    key(SDL_SCANCODE_LALT, false);
    key(SDL_SCANCODE_RETURN, true);  // Enter alone is the game's again
    backend().wait(1);
    // Alt down, Alt up, then the lone Enter. The Enter released under Alt must be held back like
    // its press, or a 0x9C would stand between the first two.
    EXPECT_EQ(take_bytes(), (Bytes{0x38, 0xB8, 0x1C}));
}

// The French layout's a is at the US q, and its 1 is Shift and the & key: the game reads an a and
// a 1 (with the PC's Shift let go for it), and the recording names the keys the game read. A key
// goes up as it went down, whatever the layout types at its place by then.
TEST_F(WindowInput, KeysOfTheHostsLayoutReachTheGameAndTheRecordingAsTheKeysTheGameRead) {
    open(vtest::test_window, recording("rec.txt"));
    key(SDL_SCANCODE_Q, true, KMOD_NONE, 0, "a");
    key(SDL_SCANCODE_Q, false);
    key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    key(SDL_SCANCODE_1, true, KMOD_LSHIFT, 0, "1");
    // The repeat's text event has to be dropped along with it, or a second 1 would reach the
    // buffer.
    key(SDL_SCANCODE_1, true, KMOD_LSHIFT, 1, "1");  // the host's repeat, and its text
    key(SDL_SCANCODE_1, false, KMOD_LSHIFT);
    key(SDL_SCANCODE_LSHIFT, false);
    backend().wait(1);
    // Key 0x1E with 'a', then key 0x02 with '1'. Had the PC's Shift stayed down, the second would
    // have been '!'; so the recording below has lshift released before the 1 and pressed again
    // after it.
    EXPECT_EQ(machine().keyboard.buffer(), (std::deque<uint16_t>{0x1E61, 0x0231}));
    EXPECT_EQ(vtest::read_file("rec.txt"),
              "# recorded in the window\n"
              "repeat off\n"
              "wait 1\n"
              "press a\n"
              "release a\n"
              "press lshift\n"
              "release lshift\n"
              "press 1\n"
              "release 1\n"
              "press lshift\n"
              "release lshift\n");
}

TEST_F(WindowInput, LosingTheFocusReleasesHeldKeys) {
    open();
    log_bytes();
    key(SDL_SCANCODE_LEFT, true);
    key(SDL_SCANCODE_KP_8, true);
    backend().wait(1);
    // Drops the bytes of the two presses, so only what follows the loss of focus is compared.
    take_bytes();
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    key(SDL_SCANCODE_LEFT, false);  // a late release from the host: already released
    backend().wait(1);
    // One release for each held key, keypad 8 before the left arrow although it was pressed
    // second. A second E0 CB would mean that the host's late release had got through.
    EXPECT_EQ(take_bytes(), (Bytes{0xC8, 0xE0, 0xCB}));
}

// Function 3 of the mouse interrupt: the position comes back in cx and dx, the buttons as bits in
// bx.
platform::Regs read_mouse(platform::Machine& m) {
    platform::Regs r;
    r.ax = 3;
    m.mouse.interrupt(r);
    return r;
}

TEST_F(WindowInput, ThePointerIsAPixelOfThePictureAndButtonsAreBits) {
    open();
    machine().set_mode(platform::Video::graphics_mode);
    // The 640 x 480 window shows 320 x 200, so x is halved and y is multiplied by 200 / 480: 240
    // gives 100, and 479 gives 199.58, cut to 199.
    struct {
        int window_x, window_y;
        uint16_t x, y;
    } start_size[] = {{0, 0, 0, 0}, {320, 240, 160, 100}, {639, 479, 319, 199}};
    for (const auto& c : start_size) {
        motion(c.window_x, c.window_y);
        backend().wait(1);
        const platform::Regs r = read_mouse(machine());
        EXPECT_EQ(r.cx, c.x) << c.window_x;
        EXPECT_EQ(r.dx, c.y) << c.window_y;
    }

    // A wide window: bars of 80 pixels left and right stay outside the picture.
    SDL_SetWindowSize(window(), 800, 480);
    SDL_PumpEvents();
    // At 480 high the 4:3 picture is 640 wide and spans x = 80 to 719. A pointer in the left bar
    // reads as column 0, and 790 in the right bar as 319.
    motion(40, 100);
    backend().wait(1);
    EXPECT_EQ(read_mouse(machine()).cx, 0);
    motion(80 + 320, 240);
    backend().wait(1);
    EXPECT_EQ(read_mouse(machine()).cx, 160);
    motion(790, 240);
    backend().wait(1);
    EXPECT_EQ(read_mouse(machine()).cx, 319);

    // The bits do not follow SDL's numbering, where the middle button is 2 and the right one 3.
    const struct {
        Uint8 which;
        uint16_t bits;
    } buttons[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4}};
    for (const auto& b : buttons) {
        button(b.which, true, 400, 240);
        backend().wait(1);
        EXPECT_EQ(read_mouse(machine()).bx, b.bits);
        button(b.which, false, 400, 240);
        backend().wait(1);
        EXPECT_EQ(read_mouse(machine()).bx, 0);
    }
}

TEST_F(WindowInput, AQuickClickIsSeenByTheNextRead) {
    open();
    button(SDL_BUTTON_LEFT, true, 10, 10);
    button(SDL_BUTTON_LEFT, false, 10, 10);
    backend().wait(1);
    // The release is held over to the next wait. If both events took effect in the same one, a
    // program that polls the mouse would never see the click.
    EXPECT_EQ(read_mouse(machine()).bx, 1) << "a press and its release within one wait";
    backend().wait(1);
    EXPECT_EQ(read_mouse(machine()).bx, 0);
}

TEST_F(WindowInput, TheCloseButtonEndsTheRunAtTheNextInputPoint) {
    open();
    quit();
    try {
        // Asking for a key is an input point too, so the queued quit is noticed here and thrown as
        // RunEnded. It is caught by hand so that its status can be checked.
        machine().keyboard.key_waiting();
        FAIL() << "the run went on";
    } catch (const platform::RunEnded& end) {
        EXPECT_EQ(end.status, 0);
    }
}

}  // namespace
