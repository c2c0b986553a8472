// The PC keyboard and mouse as the window and the page collect them, game controllers among them,
// before any of it reaches the machine.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host_input.h"
#include "platform/host/pad_keys.h"

using platform::KeyCode;
using platform::HostInput;
using platform::PadKeys;
using platform::PcInput;

namespace {

constexpr KeyCode up{0x48, true}, kp8{0x48, false}, a{0x1E, false};

// The queue as a short text: +name for a make code, -name for a break, m(x,y), b1+ / b1-.
std::string drain(HostInput& in) {
    std::string out;
    for (const PcInput& i : in.queue()) {
        if (!out.empty()) out += ' ';
        switch (i.kind) {
        case PcInput::Kind::press: out += "+" + platform::key_name(i.key); break;
        case PcInput::Kind::release: out += "-" + platform::key_name(i.key); break;
        case PcInput::Kind::move: out += "m(" + std::to_string(i.x) + "," + std::to_string(i.y) + ")"; break;
        case PcInput::Kind::button: out += "b" + std::to_string(i.button) + (i.down ? "+" : "-"); break;
        }
    }
    in.queue().clear();
    return out;
}

TEST(HostInput, RepeatsTheLastKeyPressedAsAPcKeyboardDoes) {
    HostInput in({true, 500, 92});
    in.key_down(a, 1000);
    in.repeats_until(1499);
    EXPECT_EQ(drain(in), "+a");
    in.repeats_until(1500);
    EXPECT_EQ(drain(in), "+a");
    in.repeats_until(1684);  // 1592 and 1684
    EXPECT_EQ(drain(in), "+a +a");

    // A second key takes the repeat over; letting go of the first does not stop it.
    in.key_down(up, 1700);
    in.key_up(a);
    in.repeats_until(2200);
    EXPECT_EQ(drain(in), "+up -a +up");
    in.key_up(up);
    in.repeats_until(5000);
    EXPECT_EQ(drain(in), "-up");
}

TEST(HostInput, RepeatsDueBeforeAnEventComeFirst) {
    HostInput in({true, 100, 50});
    in.key_down(kp8, 0);
    in.key_down(a, 175);  // the repeats at 100 and 150 were sent before this press
    EXPECT_EQ(drain(in), "+kp8 +kp8 +kp8 +a");
}

TEST(HostInput, KeysAndButtonsChangeOnlyOnRealChanges) {
    HostInput in({false, 500, 92});
    in.key_up(a);          // never went down: nothing
    in.key_down(a, 0);
    in.key_down(a, 10);    // already down: one more make code, as a repeat
    in.button(1, true);
    in.button(1, true);
    in.button(2, false);
    in.repeats_until(10000);
    EXPECT_EQ(drain(in), "+a +a b1+");
}

TEST(HostInput, LosingTheFocusReleasesEverythingHeld) {
    HostInput in({true, 500, 92});
    in.key_down(up, 0);
    in.key_down(a, 0);
    in.button(4, true);
    drain(in);
    in.release_all();
    EXPECT_EQ(drain(in), "-a -up b4-");
    in.key_up(up);  // the host's own release comes later: already done
    in.repeats_until(10000);
    EXPECT_EQ(drain(in), "");
}

TEST(HostInput, APointerMoveCountsOnlyWhereItEnds) {
    HostInput in({true, 500, 92});
    in.move(1, 2);
    in.move(3, 4);
    in.button(1, true);
    in.move(5, 6);
    in.move(5, 6);
    EXPECT_EQ(drain(in), "m(3,4) b1+ m(5,6)");
    in.move(5, 6);
    EXPECT_EQ(drain(in), "") << "where it already is";
}

}  // namespace

namespace {

// A host key goes up as the PC key it went down as, whatever its place types by then: on a French
// layout Shift and the ù key type %, the US 5 key; let go of Shift first and the place types ù.
TEST(HostInput, AKeyGoesUpAsTheKeyItWentDownAs) {
    HostInput in({false, 500, 92});
    const auto five = *platform::key_by_name("5"), quote = *platform::key_by_name("'");
    in.place_down("Quote", {five}, 0);
    in.place_up("Quote");
    in.place_up("Quote");  // no longer down: nothing
    in.place_down("Quote", {quote}, 10);
    in.release_all();
    in.place_up("Quote");  // the focus was lost meanwhile: nothing
    EXPECT_EQ(drain(in), "+5 -5 +' -'");
}

}  // namespace

namespace {

// The PC's Shift set for a sign goes back to what the host's keys hold once the sign's key is up:
// on AZERTY Shift and the & key type 1, the US 1 with Shift up; the : key types :, the US ; with
// Shift down.
TEST(HostInput, TheShiftASignNeedsIsUndoneAsTheHostHoldsItNow) {
    using Shift = platform::PcKeyPress::Shift;
    HostInput in({true, 500, 92});
    const auto lshift = *platform::key_by_name("lshift"), rshift = *platform::key_by_name("rshift");
    const auto one = *platform::key_by_name("1"), semicolon = *platform::key_by_name(";");

    in.place_down("ShiftRight", {rshift}, 0);
    in.place_down("Digit1", {one, Shift::up}, 10);
    in.place_up("Digit1");
    EXPECT_EQ(drain(in), "+rshift -rshift +1 -1 +rshift");
    in.repeats_until(5000);
    EXPECT_EQ(drain(in), "") << "Shift put back does not repeat: it was not pressed again";

    // Shift let go before the key: it stays up.
    in.place_down("Digit1", {one, Shift::up}, 6000);
    in.place_up("ShiftRight");
    in.place_up("Digit1");
    EXPECT_EQ(drain(in), "-rshift +1 -1");

    // Shift pressed for a sign, and the host's own Shift pressed meanwhile: it stays down.
    in.place_down("Period", {semicolon, Shift::down}, 7000);
    in.place_down("ShiftLeft", {lshift}, 7010);
    in.place_up("Period");
    in.place_up("ShiftLeft");
    EXPECT_EQ(drain(in), "+lshift +; +lshift -; -lshift");

    in.place_down("Period", {semicolon, Shift::down}, 8000);
    in.place_up("Period");
    EXPECT_EQ(drain(in), "+lshift +; -; -lshift");
}

}  // namespace

// The left stick of a pad, one axis at a time: a dead zone round the centre, and a gap between
// the press and the release points so that a stick held near the threshold does not chatter.
TEST(PadKeys, TheStickHasADeadZoneAndHysteresis) {
    const struct {
        const char* what;
        bool x_axis;
        int value;
        const char* keys;
    } steps[] = {
        {"inside the dead zone", true, 9000, ""},
        {"short of the press point", true, PadKeys::press_at - 1, ""},
        {"pushed right", true, PadKeys::press_at, "+right"},
        {"further right", true, 32767, ""},
        {"eased off, still held", true, PadKeys::release_at, ""},
        {"let go", true, PadKeys::release_at - 1, "-right"},
        {"straight across to the left", true, 20000, "+right"},
        {"", true, -20000, "-right +left"},
        {"centred", true, 0, "-left"},
        {"pushed up: y grows downward", false, -30000, "+up"},
        {"the other axis leaves it held", true, 0, ""},
        {"thrown down", false, 30000, "-up +down"},
        {"let go", false, -100, "-down"},
    };
    HostInput in({false, 500, 92});
    PadKeys pads;
    for (const auto& s : steps) {
        pads.stick(3, s.x_axis, s.value, in, 0);
        EXPECT_EQ(drain(in), s.keys) << s.what << " (" << s.value << ")";
    }
}

// Every control that stands for a key, of any pad, holds it: the key goes down with the first and
// up with the last, as one key of the keyboard; a pad pulled out or the focus lost lets go.
TEST(PadKeys, ControlsOfOneKeyHoldItTogetherUntilTheLastLetsGo) {
    HostInput in({false, 500, 92});
    PadKeys pads;
    pads.set(0, PadKeys::dpad_up, true, in, 0);
    pads.set(0, PadKeys::button_a, true, in, 0);
    pads.stick(1, false, -32768, in, 0);
    EXPECT_EQ(drain(in), "+up");
    pads.set(0, PadKeys::dpad_up, false, in, 0);
    pads.stick(1, false, 0, in, 0);
    EXPECT_EQ(drain(in), "");
    pads.set(0, PadKeys::button_a, false, in, 0);
    EXPECT_EQ(drain(in), "-up");

    pads.set(0, PadKeys::button_start, true, in, 0);
    pads.set(0, PadKeys::button_start, true, in, 0);  // said twice: still one press
    pads.set(1, PadKeys::button_start, true, in, 0);
    pads.set(1, PadKeys::button_back, true, in, 0);
    EXPECT_EQ(drain(in), "+enter +esc");
    pads.forget(1, in);
    EXPECT_EQ(drain(in), "-esc");
    pads.set(2, PadKeys::dpad_left, true, in, 0);
    EXPECT_EQ(drain(in), "+left");
    pads.release_all(in);
    EXPECT_EQ(drain(in), "-enter -left");
    pads.set(0, PadKeys::button_start, false, in, 0);  // already let go
    EXPECT_EQ(drain(in), "");
}
