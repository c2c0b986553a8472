// Game controllers in the window: their buttons and the left stick reach the PC as the keys they
// stand for, through the keyboard's path (repeat, recordings), and pads come and go.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontend/frontend.h"
#include "game/game.h"
#include "input/keyboard.h"
#include "platform/pc/machine.h"
#include "window_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A release is the press code with 0x80 added, and the arrow keys put 0xE0 in front of both: up is
// 0xE0 0x48, then 0xE0 0xC8. The single-byte pairs in the tests below follow the same rule, as
// Enter's 0x1C and 0x9C.
const Bytes up_make{0xE0, 0x48}, up_break{0xE0, 0xC8}, down_make{0xE0, 0x50},
    down_break{0xE0, 0xD0}, left_make{0xE0, 0x4B}, left_break{0xE0, 0xCB}, right_make{0xE0, 0x4D},
    right_break{0xE0, 0xCD};

// Controller events are pushed straight into SDL's queue, so the pad ids the tests pass belong to
// no device opened here. Nothing reaches the PC until the backend next waits or polls, so several
// pushes in a row are handed over together and in order.
class Gamepad : public vtest::WindowTest {
protected:
    static void pad_button(SDL_JoystickID pad, SDL_GameControllerButton which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(which);
        // Type and state both say whether the button is down and must agree, as a reader may go by
        // either.
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // The value is the stick's absolute position, -32768 to 32767, not a movement. An axis keeps
    // its last value until another event for it.
    static void pad_axis(SDL_JoystickID pad, SDL_GameControllerAxis which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(which);
        e.caxis.value = value;
        SDL_PushEvent(&e);
    }
    // What reached interrupt 9 after the pending events were handed over.
    Bytes after_a_wait() {
        // The wait hands over the queue, and taking the bytes empties the log, so each call
        // returns only what came since the last one. The log must have been started with
        // log_bytes() after open().
        backend().wait(1);
        return take_bytes();
    }
};

// Bytes is only another name for a std::vector, so argument-dependent lookup would search std; the
// operator is found because its callers are in this same namespace. The left side is taken by
// value and serves as the result.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Gamepad, ButtonsAreTheArrowKeysEnterAndEsc) {
    // An empty list means that the button must send no byte at all, neither when pressed nor when
    // released.
    const struct {
        const char* what;
        SDL_GameControllerButton button;
        Bytes make, brk;
    } cases[] = {
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, up_make, up_break},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, down_make, down_break},
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, left_make, left_break},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, right_make, right_break},
        {"a jumps", SDL_CONTROLLER_BUTTON_A, up_make, up_break},
        {"b crouches", SDL_CONTROLLER_BUTTON_B, down_make, down_break},
        {"start", SDL_CONTROLLER_BUTTON_START, {0x1C}, {0x9C}},
        {"back", SDL_CONTROLLER_BUTTON_BACK, {0x01}, {0x81}},
        {"left shoulder is a", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {0x1E}, {0x9E}},
        {"right shoulder is z", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {0x2C}, {0xAC}},
        {"y is y", SDL_CONTROLLER_BUTTON_Y, {0x15}, {0x95}},
        {"x is n", SDL_CONTROLLER_BUTTON_X, {0x31}, {0xB1}},
        {"guide is nothing", SDL_CONTROLLER_BUTTON_GUIDE, {}, {}},
    };
    open();
    log_bytes();
    for (const auto& c : cases) {
        pad_button(0, c.button, true);
        EXPECT_EQ(after_a_wait(), c.make) << c.what;
        // The button goes up before the next row starts. Rows share keys (d-pad up and A are both
        // the up arrow), and a key still held would send no second make code.
        pad_button(0, c.button, false);
        EXPECT_EQ(after_a_wait(), c.brk) << c.what;
    }
}

TEST_F(Gamepad, TheStickHasADeadZoneAndHysteresis) {
    using Axis = SDL_GameControllerAxis;
    const Axis x = SDL_CONTROLLER_AXIS_LEFTX, y = SDL_CONTROLLER_AXIS_LEFTY;
    // The steps build on one another, so their order matters. From rest 15000 does nothing and
    // 20000 presses, yet once pressed 11000 still holds and 9000 releases: the press point lies
    // above the release point, and a stick trembling between them does not flicker. Going from
    // 20000 to -20000 in one event must release right before it presses left.
    const struct {
        const char* what;
        Axis axis;
        Sint16 value;
        Bytes bytes;
    } steps[] = {
        {"inside the dead zone", x, 9000, {}},
        {"short of the press point", x, 15000, {}},
        {"pushed right", x, 20000, right_make},
        {"further right", x, 32767, {}},
        {"eased off, still held", x, 11000, {}},
        {"back over the press point", x, 17000, {}},
        {"let go", x, 9000, right_break},
        {"short of the press point again", x, 15000, {}},
        {"straight across to the left", x, 20000, right_make},
        {"", x, -20000, right_break + left_make},
        {"centred", x, 0, left_break},
        {"pushed up: y grows downward", y, -30000, up_make},
        {"the other stick axis leaves it held", x, 0, {}},
        {"pushed down", y, 30000, up_break + down_make},
        {"the right stick is nothing", SDL_CONTROLLER_AXIS_RIGHTX, 30000, {}},
        {"a trigger is nothing", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, {}},
        {"let go", y, -100, down_break},
    };
    open();
    log_bytes();
    for (const auto& s : steps) {
        // One pad id serves all the steps, since what an axis holds is carried from step to step.
        pad_axis(3, s.axis, s.value);
        EXPECT_EQ(after_a_wait(), s.bytes) << s.what << " (" << s.value << ")";
    }
}

// Three controls on two pads press the up key. It goes down once with the first, stays down while
// two of them are let go, and comes up only with the last.
TEST_F(Gamepad, ControlsOfOneKeyHoldItTogether) {
    open();
    log_bytes();
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad_button(0, SDL_CONTROLLER_BUTTON_A, true);
    // The lowest value a Sint16 can have; its negation, 32768, does not fit in 16 bits.
    pad_axis(1, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // a second pad
    EXPECT_EQ(after_a_wait(), up_make);
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad_axis(1, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(after_a_wait(), Bytes{});
    pad_button(0, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(after_a_wait(), up_break);
}

TEST_F(Gamepad, AHeldButtonRepeatsAsAKeyDoes) {
    platform::LiveSession session;
    session.repeat = {true, 30, 10};
    // The session is moved into the backend, so its repeat settings must be filled in before this
    // call.
    open(vtest::test_window, std::move(session));
    log_bytes();
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(after_a_wait(), right_make);
    backend().wait(100);
    const Bytes repeats = take_bytes();
    // Six bytes are three repeats of a two-byte key. It is only a lower bound because the exact
    // number depends on timing.
    ASSERT_GE(repeats.size(), 6u);
    // Steps through the log in pairs: each repeat must be the whole make sequence, prefix
    // included, with no break code in between.
    for (std::size_t i = 0; i + 1 < repeats.size(); i += 2) {
        EXPECT_EQ(Bytes(repeats.begin() + i, repeats.begin() + i + 2), right_make);
    }
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(after_a_wait(), right_break);
    // Time enough for further repeats, had the release not stopped them.
    backend().wait(60);
    EXPECT_EQ(take_bytes(), Bytes{});
}

TEST_F(Gamepad, LosingTheFocusReleasesWhatThePadsHold) {
    open();
    log_bytes();
    pad_button(0, SDL_CONTROLLER_BUTTON_START, true);
    pad_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(after_a_wait(), Bytes{0x1C} + left_make);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    // The releases are expected in the order in which the keys went down.
    EXPECT_EQ(after_a_wait(), Bytes{0x9C} + left_break);
    pad_button(0, SDL_CONTROLLER_BUTTON_START, false);  // its late release: already up
    EXPECT_EQ(after_a_wait(), Bytes{});
    // The value is the same as before the focus was lost. It presses the key again only if the
    // loss also cleared what the stick was holding; compared with the old position it would be no
    // change.
    pad_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -32768);  // the stick, still pushed, moves again
    EXPECT_EQ(after_a_wait(), left_make);
}

TEST_F(Gamepad, InAGameTheDpadSetsTheKeyFlags) {
    open();
    // The key flags are globals shared by the whole test program, so they are cleared before the
    // game's handler goes in and again after it is taken out.
    reset_input_globals();
    kb_ready();
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad_button(0, SDL_CONTROLLER_BUTTON_B, true);
    backend().wait(30);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(right + up + esc, 0);
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad_button(0, SDL_CONTROLLER_BUTTON_BACK, true);
    backend().wait(30);
    EXPECT_EQ(left, 0);
    // B has not been let go since the first half, so its flag must outlast the changes to the
    // other keys.
    EXPECT_EQ(down, 1);
    EXPECT_EQ(esc, 1);
    EXPECT_TRUE(machine().keyboard.buffer().empty());  // the game's handler took every byte
    kb_reset();
    reset_input_globals();
}

// The game's handler is not installed here, so the bytes become BIOS key words: scan code in the
// high byte, character in the low one. Down has no character (0x5000), Enter gives 0x1C0D and Esc
// 0x011B. Six events leave three words, as releases add none.
TEST_F(Gamepad, InMenusThePadFillsTheBiosBuffer) {
    open();
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    pad_button(0, SDL_CONTROLLER_BUTTON_START, true);
    pad_button(0, SDL_CONTROLLER_BUTTON_START, false);
    pad_button(0, SDL_CONTROLLER_BUTTON_BACK, true);
    pad_button(0, SDL_CONTROLLER_BUTTON_BACK, false);
    backend().wait(1);
    EXPECT_EQ(machine().keyboard.buffer(), (std::deque<uint16_t>{0x5000, 0x1C0D, 0x011B}));
}

// With only a pad a player reaches every option of the main menu (the shoulder buttons move the
// highlight, Start chooses) and answers the quit question both ways. The run is ended by closing
// the window once the chosen option has had its time.
struct MenuCase {
    const char* what;
    int downs;          // right shoulder presses from the first option
    bool up_once;       // then the left shoulder once
    const char* shown;  // text on the screen once the option runs (nullptr: a graphics screen)
};

class GamepadMenu : public Gamepad, public testing::WithParamInterface<MenuCase> {};

TEST_P(GamepadMenu, APadReachesTheOption) {
    const MenuCase& c = GetParam();
    // The release is queued with the press; without it, a second press of the same button would
    // find the key still held and not count. The lambda needs no capture because pad_button is
    // static.
    const auto press = [](SDL_GameControllerButton b) {
        pad_button(0, b, true);
        pad_button(0, b, false);
    };
    storepasswords();
    open();
    // All the presses are queued before the menu runs, because mainmenu() keeps this thread until
    // the run ends.
    for (int i = 0; i < c.downs; ++i) press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    if (c.up_once) press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    press(SDL_CONTROLLER_BUTTON_START);
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        quit();
    });
    // This must stay an EXPECT: a failing ASSERT would return before the join, and destroying a
    // thread that is still joinable terminates the program.
    EXPECT_THROW(mainmenu(), platform::RunEnded);
    closer.join();
    if (!c.shown) {
        EXPECT_EQ(machine().video.mode(), platform::Video::graphics_mode);
        return;
    }
    // The rows are strung together without line ends, so the text is found wherever it stands on
    // the screen.
    std::string screen;
    for (int row = 0; row < platform::Video::text_rows; ++row) {
        for (int col = 0; col < platform::Video::text_cols; ++col) {
            screen += static_cast<char>(machine().video.text(col, row).ch);
        }
    }
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
}

// The number of downs is the option's place in the menu, from 0. The last case goes up from the
// first option and must wrap round to the one that four downs reach.
INSTANTIATE_TEST_SUITE_P(
    EveryOption, GamepadMenu,
    testing::Values(MenuCase{"start game", 0, false, nullptr},
                    MenuCase{"another password", 1, false, "Enter a level password:"},
                    MenuCase{"external level", 2, false, "Enter level file name to load:"},
                    MenuCase{"editor", 3, false, nullptr},
                    MenuCase{"quit", 4, false, "Are you sure you want to quit?"},
                    MenuCase{"quit, upward from the first", 0, true, "Are you sure you want to quit?"}));

// X types n and Y types y. Each answer is queued before the question is asked, since conf_exit()
// waits for it on this same thread.
TEST_F(Gamepad, ThePadAnswersTheQuitQuestionYesAndNo) {
    open();
    pad_button(0, SDL_CONTROLLER_BUTTON_X, true);
    pad_button(0, SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_EQ(conf_exit(), 0);
    pad_button(0, SDL_CONTROLLER_BUTTON_Y, true);
    pad_button(0, SDL_CONTROLLER_BUTTON_Y, false);
    EXPECT_EQ(conf_exit(), 1);
}

TEST_F(Gamepad, ARecordingHasThePadAsKeyLines) {
    open(vtest::test_window, recording("rec.txt"));
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    backend().wait(30);
    pad_button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    pad_button(0, SDL_CONTROLLER_BUTTON_START, true);
    backend().wait(30);
    quit();
    // quit() only asks for the end; the next poll acts on it and throws. The recording is read
    // after that.
    EXPECT_THROW(backend().poll(platform::InputPoint::key_test), platform::RunEnded);
    const std::string recording = vtest::read_file("rec.txt");
    // The release of right and the press of Enter are handed over together, so no wait line stands
    // between them. Searching for the passage leaves room for other lines around it.
    EXPECT_NE(recording.find("press right\nwait 30\nrelease right\npress enter\n"),
              std::string::npos)
        << recording;
}

// A pad plugged in while the program runs: SDL's virtual joystick stands in for the device.
TEST_F(Gamepad, PadsArePluggedInAndPulledOutWhileRunning) {
    // Without this hint SDL drops button presses while no window of the program has the focus, and
    // the press below would send no bytes.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);  // the offscreen window has no focus
    open();
    log_bytes();
    // Six axes, every controller button and no hats. The result is a device index, negative on
    // failure, and not the instance id that events carry.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    backend().wait(1);  // the backend opens it on SDL's "device added"
    // SDL finds a joystick by instance id only if it is already open. The test never opens it, so
    // a result here shows that the backend did.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr) << "the pad was not opened";
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1), 0);
    EXPECT_EQ(after_a_wait(), left_make);

    // Pulled out with the button held: the key goes up with it.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    // No release event was set on the button; the break code has to come from the pad's removal
    // alone.
    EXPECT_EQ(after_a_wait(), left_break);
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
}

}  // namespace
