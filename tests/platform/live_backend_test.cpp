// What the window and the page share, on a real clock of the test's own: when the live backend
// sleeps and wakes (the next repeat of a held key, a picture held back or a blink of the cursor,
// a look at the clock at least every 100 ms), when the screen is shown, and at which moment of
// the program's clock the person's input and a script's lines reach the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/host/live_backend.h"
#include "platform/host/screen_pacing.h"
#include "platform/host/shown_screen.h"
#include "platform/pc/machine.h"
#include "platform/script/script.h"
#include "support/fixture.h"

namespace {

using platform::InputPoint;
using platform::KeyCode;
using platform::LiveSession;
using platform::Machine;
using platform::ScreenPacing;
using platform::Video;

constexpr KeyCode a_key{0x1E, false};

std::string ms(double t) { return std::to_string(static_cast<long>(t)); }

// A live backend whose real clock moves only when it sleeps, with the person's keys and pointer
// moves at the real times the test gives. It notes what it did: "show T" (with " cursor" when the text cursor was
// drawn), "idle FROM-TO" for a sleep that an event may end, "sleep FROM-TO" for one that it does
// not.
class FakeHost final : public platform::LiveBackend {
public:
    FakeHost(Machine& machine, LiveSession session) : LiveBackend(machine, std::move(session)) {}

    void key_at(double at, KeyCode key) { keys_.emplace(at, key); }
    void move_at(double at, int x, int y) { moves_.emplace(at, std::pair{x, y}); }
    double now() const { return now_; }
    void lose_picture() { pacing().redraw(); }
    // The notes since the last call.
    std::vector<std::string> take_log() { return std::exchange(log_, {}); }

private:
    double real_ms() const override { return now_; }

    void take_events() override {
        for (auto k = keys_.begin(); k != keys_.end() && k->first <= now_; k = keys_.erase(k)) {
            host().key_down(k->second, static_cast<uint64_t>(now_));
        }
        for (auto m = moves_.begin(); m != moves_.end() && m->first <= now_; m = moves_.erase(m)) {
            host().move(m->second.first, m->second.second);
        }
    }

    void show(bool cursor) override { log_.push_back("show " + ms(now_) + (cursor ? " cursor" : "")); }

    void sleep_on_events(double real) override {
        double until = keys_.empty() ? real : std::min(real, keys_.begin()->first);
        if (!moves_.empty()) until = std::min(until, moves_.begin()->first);
        log_.push_back("idle " + ms(now_) + "-" + ms(until));
        now_ = std::max(now_, until);
    }

    void sleep_through(double real) override {
        log_.push_back("sleep " + ms(now_) + "-" + ms(real));
        now_ = real;
    }

    double now_ = 0;
    std::multimap<double, KeyCode> keys_;
    std::multimap<double, std::pair<int, int>> moves_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

class LiveBackendTest : public vtest::MachineTest {
protected:
    FakeHost& open(LiveSession session = {}) {
        host_.emplace(machine(), std::move(session));
        machine().attach(*host_);
        return *host_;
    }
    FakeHost& open_graphics(LiveSession session = {}) {
        machine().video.set_mode(Video::graphics_mode);
        return open(std::move(session));
    }
    static LiveSession with_script(const char* text) {
        LiveSession session;
        session.script = std::get<platform::script::Script>(platform::script::read_script(text));
        return session;
    }
    bool key_read() { return !machine().keyboard.buffer().empty(); }
    // The game draws: a pixel of the screen changes.
    void draw() {
        ++machine().video.memory()[0];
        machine().video.touch();
    }

    std::optional<FakeHost> host_;
};

// Nothing comes: the backend still looks at the clock every 100 ms. A key wakes it at once, and
// reaches the program as long after the clock last moved as it came. The gap after a picture is
// slept through: what comes then is taken at its end.
TEST_F(LiveBackendTest, AProgramThatBlocksSleepsOnEventsAndLooksAtTheClockEvery100Ms) {
    FakeHost& host = open_graphics();
    host.key_at(350, a_key);
    host.block(InputPoint::key_read);
    EXPECT_EQ(host.take_log(), (Log{"show 0", "sleep 0-16", "idle 16-100", "idle 100-200",
                                    "idle 200-300", "idle 300-350"}));
    EXPECT_EQ(host.now_ms(), 350u);
    EXPECT_TRUE(key_read());
}

TEST_F(LiveBackendTest, AHeldKeyWakesTheBackendForItsRepeat) {
    LiveSession session;
    session.repeat = {true, 250, 50};
    FakeHost& host = open_graphics(std::move(session));
    host.key_at(30, a_key);
    host.block(InputPoint::key_read);
    host.take_log();
    host.block(InputPoint::key_read);
    // The repeat is due 250 ms after the press; the looks at the clock come meanwhile.
    EXPECT_EQ(host.take_log(), (Log{"idle 30-130", "idle 130-230", "idle 230-280"}));
    EXPECT_EQ(host.now_ms(), 280u);
    host.block(InputPoint::key_read);
    EXPECT_EQ(host.take_log(), (Log{"idle 280-330"}));
}

// A wait sleeps to its end, however many events come; a changed screen is shown at most every
// 16 ms, the backend waking for a picture held back, and at once before the program idles.
TEST_F(LiveBackendTest, WaitsSleepToTheirEndAndPicturesComeAtMostEvery16Ms) {
    FakeHost& host = open_graphics();
    host.key_at(2, a_key);
    host.wait(5);
    EXPECT_EQ(host.take_log(), (Log{"show 0", "sleep 0-5"}));
    EXPECT_TRUE(key_read());
    draw();
    host.wait(5);
    draw();
    host.wait(10);
    EXPECT_EQ(host.take_log(), (Log{"sleep 5-10", "sleep 10-16", "show 16", "sleep 16-20"}));

    draw();
    host.key_at(100, a_key);
    host.block(InputPoint::key_read);
    EXPECT_EQ(host.take_log(), (Log{"show 20", "sleep 20-36", "idle 36-100"}));
    host.wait(50);  // nothing changed: nothing shown
    EXPECT_EQ(host.take_log(), (Log{"sleep 100-150"}));
}

// The game draws much again as it was: such a screen is no new picture, and it costs no gap.
// A picture the host lost is shown again all the same.
TEST_F(LiveBackendTest, AScreenDrawnAgainAsItWasIsNotShownAgain) {
    FakeHost& host = open_graphics();
    host.wait(20);
    host.take_log();
    machine().video.memory()[0] = machine().video.memory()[0];
    machine().video.touch();
    host.wait(20);
    EXPECT_EQ(host.take_log(), (Log{"sleep 20-40"}));
    draw();
    host.wait(5);
    EXPECT_EQ(host.take_log(), (Log{"show 40", "sleep 40-45"}));
    host.lose_picture();
    host.wait(5);
    EXPECT_EQ(host.take_log(), (Log{"show 45", "sleep 45-50"}));
}

TEST_F(LiveBackendTest, TheTextCursorBlinksOnTheRealClock) {
    FakeHost& host = open();
    host.key_at(500, a_key);
    host.block(InputPoint::key_read);
    EXPECT_EQ(host.take_log(),
              (Log{"show 0 cursor", "sleep 0-16", "idle 16-100", "idle 100-200", "idle 200-230",
                   "show 230", "sleep 230-246", "idle 246-330", "idle 330-430", "idle 430-460",
                   "show 460 cursor", "sleep 460-476", "idle 476-500"}));
    machine().console.set_cursor_visible(false);
    host.key_at(800, a_key);
    host.block(InputPoint::key_read);
    EXPECT_EQ(host.take_log(), (Log{"show 500", "sleep 500-516", "idle 516-600", "idle 600-700",
                                    "idle 700-800"}));
}

// A script's line comes as long after the clock last moved as the script says, at the game's
// pace; a key of the person's that comes first is handed over first.
TEST_F(LiveBackendTest, AScriptsLinesComeAtTheGamesPace) {
    FakeHost& host = open_graphics(with_script("wait 250\ntap a\n"));
    host.block(InputPoint::key_read);
    EXPECT_EQ(host.take_log(),
              (Log{"show 0", "sleep 0-16", "idle 16-100", "idle 100-200", "idle 200-250"}));
    EXPECT_EQ(host.now_ms(), 250u);
    EXPECT_TRUE(key_read());

    // A script that brings input is a replay: the person's key is not handed over, and the
    // script's line comes at its time all the same.
    FakeHost& again = open_graphics(with_script("wait 250\ntap a\n"));
    again.key_at(120, KeyCode{0x30, false});
    again.block(InputPoint::key_read);
    EXPECT_EQ(again.now_ms(), 250u);
    EXPECT_EQ(machine().keyboard.buffer(), (std::deque<uint16_t>{0x1E61, 0x1E61}));  // no b
}

// The editor's loop (the mouse, the keyboard, 5 ms) with nothing coming: after a quarter of a
// second its waits sleep until the person does something, at most 100 ms each, while the
// program's clock moves 5 ms a loop as before. A key ends such a sleep and reaches the program at
// the end of that wait.
TEST_F(LiveBackendTest, AnIdlePollingLoopSleepsUntilInputAndSeesItAtOnce) {
    FakeHost& host = open_graphics();
    auto loop = [&] {
        host.poll(InputPoint::mouse_read);
        host.poll(InputPoint::key_test);
        host.wait(5);
    };
    int loops = 0;
    for (; host.now() < 1000; ++loops) loop();
    EXPECT_EQ(loops, 50 + 8);
    EXPECT_EQ(host.now_ms(), 5u * loops);
    Log log = host.take_log();
    EXPECT_EQ(log.back(), "idle 950-1050");
    EXPECT_EQ(std::count(log.begin(), log.end(), "sleep 245-250"), 1);

    host.key_at(1234, a_key);
    while (!key_read()) loop();
    EXPECT_EQ(host.now(), 1234);
    EXPECT_EQ(host.take_log(), (Log{"idle 1050-1150", "idle 1150-1234"}));
    // Busy again: the waits keep their time until the loop is quiet for a while.
    loop();
    EXPECT_EQ(host.take_log(), (Log{"sleep 1234-1239"}));
}

// The editor's loop with a mouse that reports every 4 ms: the pointer's moves alone do not keep
// the loop from idling, and what comes within the gap after a picture is taken at its end, all
// of it at once. So the loop runs once a picture, a picture every 16 ms, and the last move is on
// the screen within 16 ms.
TEST_F(LiveBackendTest, ThePointersPictureFollowsTheMouseAtTheScreensPace) {
    FakeHost& host = open_graphics();
    constexpr int moves = 75;
    for (int i = 1; i <= moves; ++i) host.move_at(400 + 4 * i, i, 100);  // to 700
    uint16_t seen = 0;
    int loops_meanwhile = 0;
    std::vector<double> drawn;
    while (host.now() < 800) {
        platform::Regs r;
        r.ax = 3;
        machine().mouse.interrupt(r);
        if (r.cx != seen) {
            seen = r.cx;
            draw();
            drawn.push_back(host.now());
        }
        host.poll(InputPoint::key_test);
        host.wait(5);
        if (host.now() > 400 && host.now() <= 716) ++loops_meanwhile;
    }
    EXPECT_EQ(seen, moves) << "the last place";
    ASSERT_FALSE(drawn.empty());
    EXPECT_LE(drawn.back(), 716);
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_GE(drawn[i] - drawn[i - 1], ScreenPacing::present_gap_ms) << i;
    }
    EXPECT_LE(loops_meanwhile, static_cast<int>(drawn.size()) + 1) << "5 ms loops: " << 316 / 5;
    const Log log = host.take_log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("show ", 0) == 0; }),
              static_cast<long>(drawn.size()) + 1)
        << "the first picture and one for each place seen";
}

// While a script has lines to come, the loop's waits keep their time.
TEST_F(LiveBackendTest, APollingLoopKeepsTheGamesPaceWhileAScriptHasLinesToCome) {
    FakeHost& host = open_graphics(with_script("wait 1000\ntap a\n"));
    int loops = 0;
    for (; host.now() < 600; ++loops) {
        host.poll(InputPoint::mouse_read);
        host.poll(InputPoint::key_test);
        host.wait(5);
    }
    EXPECT_EQ(loops, 120);
}

// What makes a new picture: a pixel, a DAC entry a pixel shows, a text cell, the cursor drawn
// where it was not; what does not: a pixel written as it was, an entry no pixel shows (the colour
// cycles of blocks the level does not have), the blink or the place of a hidden cursor.
TEST(ShownScreen, TellsAScreenThatMakesThePictureShownFromOneThatDoesNot) {
    struct Case {
        const char* what;
        uint8_t mode;
        void (*change)(Machine&, bool& cursor_on);
        bool same;
    };
    const Case cases[] = {
        {"nothing", Video::graphics_mode, [](Machine&, bool&) {}, true},
        {"a pixel as it was", Video::graphics_mode, [](Machine& m, bool&) { m.video.memory()[7] = 5; }, true},
        {"a pixel", Video::graphics_mode, [](Machine& m, bool&) { m.video.memory()[63999] = 1; }, false},
        {"an entry no pixel shows", Video::graphics_mode,
         [](Machine& m, bool&) { m.video.out(0x3C8, 200), m.video.out(0x3C9, 1), m.video.out(0x3C9, 2), m.video.out(0x3C9, 3); },
         true},
        {"an entry a pixel shows", Video::graphics_mode,
         [](Machine& m, bool&) { m.video.out(0x3C8, 5), m.video.out(0x3C9, 1), m.video.out(0x3C9, 2), m.video.out(0x3C9, 3); },
         false},
        {"the mode", Video::graphics_mode, [](Machine& m, bool&) { m.video.set_mode(Video::text_mode); }, false},
        {"a cell's colour", Video::text_mode, [](Machine& m, bool&) { m.video.text(79, 24).attr = 0x1F; }, false},
        {"a cell's character", Video::text_mode, [](Machine& m, bool&) { m.video.text(0, 0).ch = 'x'; }, false},
        {"the cursor's blink", Video::text_mode, [](Machine&, bool& on) { on = false; }, false},
        {"the cursor's place", Video::text_mode, [](Machine& m, bool&) { m.console.move_cursor(5, 5); }, false},
        {"a hidden cursor's blink", Video::text_mode,
         [](Machine& m, bool& on) { m.console.set_cursor_visible(false), on = false; }, false},
    };
    for (const Case& c : cases) {
        platform::MachineScope scope;
        Machine& m = scope.machine();
        m.video.set_mode(c.mode);
        m.video.memory()[7] = 5;
        platform::ShownScreen shown;
        bool cursor_on = true;
        EXPECT_FALSE(shown.same(m.video, m.console, cursor_on)) << "nothing kept yet";
        shown.keep(m.video, m.console, cursor_on);
        c.change(m, cursor_on);
        EXPECT_EQ(shown.same(m.video, m.console, cursor_on), c.same) << c.what;
    }
    // The cursor hidden when the picture was kept: neither its blink nor its place shows.
    platform::MachineScope scope;
    Machine& m = scope.machine();
    m.console.set_cursor_visible(false);
    platform::ShownScreen shown;
    shown.keep(m.video, m.console, true);
    m.console.move_cursor(9, 9);
    EXPECT_TRUE(shown.same(m.video, m.console, false));
}

// The pacing by itself: when a change, a blink or a lost picture is due, and when to wake for it.
TEST(ScreenPacing, SaysWhenTheScreenIsDueAndWhenToWakeForIt) {
    platform::MachineScope scope;
    Machine& m = scope.machine();
    ScreenPacing pacing(m);
    EXPECT_TRUE(pacing.due(0)) << "nothing shown yet";
    pacing.shown(0, pacing.cursor_on(0));
    EXPECT_FALSE(pacing.due(100));
    EXPECT_EQ(pacing.next_wake(100, 1000), 230) << "the cursor's blink";
    EXPECT_TRUE(pacing.due(230));
    EXPECT_EQ(pacing.next_wake(50, 40), 50) << "never before now";

    m.video.set_mode(Video::graphics_mode);
    pacing.shown(300, false);
    EXPECT_EQ(pacing.next_wake(300, 1000), 1000) << "no cursor in graphics mode";
    m.video.touch();
    EXPECT_FALSE(pacing.due(310));
    EXPECT_TRUE(pacing.due(310, true));
    EXPECT_EQ(pacing.next_wake(310, 1000), 316) << "the held-back change";
    EXPECT_TRUE(pacing.due(316));
    pacing.shown(316, false);
    pacing.redraw();
    EXPECT_TRUE(pacing.due(317)) << "the host lost the picture";
    EXPECT_EQ(pacing.next_wake(317, 1000), 1000) << "a lost picture is shown at the next chance";

    pacing.shown(317, false);
    pacing.clock_restarted();
    m.video.touch();
    EXPECT_TRUE(pacing.due(0)) << "the gap counts from the restarted clock";
}

}  // namespace
