// --record: a session in the window, replayed headless, hands the program the same input at the
// same input points; and a script played in the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/headless/headless_backend.h"
#include "platform/script/script.h"
#include "platform/pc/machine.h"
#include "window_fixture.h"

namespace {

using namespace platform;

// One input point of a made-up program, and what the person does just before it.
struct Step {
    enum Call { wait, poll_keys, read_mouse, block } call;
    uint32_t ms = 0;
    std::function<void()> person = [] {};
};

// What the program saw at each step where anything reached it, one line per step.
std::string run(Machine& m, const std::vector<Step>& steps, bool with_person) {
    std::string seen;
    uint16_t buttons = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (with_person) s.person();
        std::string note;
        try {
            switch (s.call) {
            case Step::wait: m.backend().wait(s.ms); break;
            case Step::poll_keys: m.backend().poll(InputPoint::key_test); break;
            case Step::block: m.backend().block(InputPoint::key_read); break;
            case Step::read_mouse: {
                Regs r;
                r.ax = 3;
                m.mouse.interrupt(r);
                note += " mouse " + std::to_string(r.cx) + "," + std::to_string(r.dx);
                break;
            }
            }
        } catch (const RunEnded&) {
            break;  // a replay ends once its script is used up
        }
        for (uint8_t b : vtest::WindowTest::take_bytes()) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            note += hex;
        }
        if (m.mouse.buttons() != buttons) {
            buttons = m.mouse.buttons();
            note += " buttons " + std::to_string(buttons);
        }
        if (!note.empty()) seen += std::to_string(i) + ":" + note + "\n";
    }
    return seen;
}

class RecordReplay : public vtest::WindowTest {
protected:
    std::string replay(const std::vector<Step>& steps) {
        auto script = script::read_script(vtest::read_file("rec.txt"));
        if (auto* error = std::get_if<script::ScriptError>(&script)) {
            ADD_FAILURE() << "line " << error->line << ": " << error->message;
            return {};
        }
        MachineScope scope;
        headless::HeadlessBackend headless(scope.machine(), std::get<script::Script>(script));
        scope.machine().attach(headless);
        log_bytes(scope.machine());
        return run(scope.machine(), steps, false);
    }
};

TEST_F(RecordReplay, TheReplayHandsEachInputOverAtTheSameInputPoint) {
    using K = SDL_Scancode;
    const std::vector<Step> steps = {
        {Step::wait, 30, [] { key(K::SDL_SCANCODE_A, true); }},
        {Step::poll_keys},  // the first test after a wait sees what the wait brought
        {Step::poll_keys, 0, [] { key(K::SDL_SCANCODE_A, false); }},  // a tight loop: taken
        {Step::read_mouse, 0, [] { motion(100, 100); }},
        {Step::read_mouse},
        {Step::wait, 5, [] { button(SDL_BUTTON_LEFT, true, 100, 100);
                             button(SDL_BUTTON_LEFT, false, 100, 100); }},
        {Step::read_mouse},
        {Step::wait, 5},  // the release of the quick click
        {Step::block, 0, [] { SDL_Delay(20); key(K::SDL_SCANCODE_KP_8, true); }},
        {Step::wait, 0, [] { key(K::SDL_SCANCODE_KP_8, false); }},  // no time passes: not here
        {Step::wait, 10},
        {Step::poll_keys, 0, [] { key(K::SDL_SCANCODE_UP, true); }},
        {Step::read_mouse},
        {Step::poll_keys},
        {Step::block, 0, [] { key(K::SDL_SCANCODE_UP, false); }},
        {Step::wait, 30},
    };
    open(vtest::test_window, recording("rec.txt"));
    log_bytes();
    const std::string live = run(machine(), steps, true);
    EXPECT_EQ(live,
              "0: 1E\n"
              "2: 9E\n"
              "3: mouse 0,0\n"
              "4: mouse 50,41\n"
              "5: buttons 1\n"
              "6: mouse 50,41\n"
              "7: buttons 0\n"
              "8: 48\n"
              "10: C8\n"
              "12: mouse 50,41\n"
              "13: E0 48\n"
              "14: E0 C8\n");
    EXPECT_EQ(replay(steps), live) << vtest::read_file("rec.txt");
}

TEST_F(RecordReplay, TheRecordingStartsWithoutRepeatsAndWritesEachRepeat) {
    open(vtest::test_window, recording("rec.txt", {true, 20, 1000}));
    key(SDL_SCANCODE_DOWN, true);
    backend().wait(40);
    key(SDL_SCANCODE_DOWN, false);
    backend().wait(1);
    EXPECT_EQ(vtest::read_file("rec.txt"),
              "# recorded in the window\n"
              "repeat off\n"
              "wait 40\n"
              "press down\n"
              "press down\n"
              "wait 1\n"
              "release down\n");
}

TEST_F(RecordReplay, ClosingTheWindowEndsTheRecordingWhereTheRunEnded) {
    open(vtest::test_window, recording("rec.txt"));
    key(SDL_SCANCODE_B, true);
    backend().wait(30);
    backend().wait(45);
    quit();
    EXPECT_THROW(backend().poll(InputPoint::key_test), RunEnded);
    EXPECT_EQ(vtest::read_file("rec.txt"),
              "# recorded in the window\n"
              "repeat off\n"
              "wait 30\n"
              "press b\n"
              "wait 45\n");
}

TEST_F(RecordReplay, AScriptPlaysInTheWindowOnTheProgramsClockAsHeadless) {
    machine().state_json = [] { return std::string("{\"x\":1}"); };
    vtest::write_file("s.txt",
                      "wait 100\n"
                      "type A\n"
                      "wait 30\n"
                      "state s.json\n"
                      "wait 200\n"
                      "tap b\n"
                      "wait 10\n");
    // The program waits in steps of 7 ms (the window sleeps them), then idles on a blocking read:
    // the line at 330 ms comes after the 200 ms the script asks for, not at once.
    std::vector<Step> steps(20, Step{Step::wait, 7});
    steps.push_back({Step::block});
    steps.push_back({Step::wait, 30});
    auto script = std::get<script::Script>(script::load_script("s.txt"));
    LiveSession session;
    session.script = script;
    open(vtest::test_window, std::move(session));
    log_bytes();
    const uint64_t start = SDL_GetTicks64();
    const std::string window = run(machine(), steps, false);
    EXPECT_GE(SDL_GetTicks64() - start, 300u);
    EXPECT_EQ(window,
              "14: 2A 1E 9E AA\n"
              "20: 30 B0\n");
    EXPECT_EQ(vtest::read_file("s.json"), "{\"x\":1}\n");
    EXPECT_EQ(backend().now_ms(), 360u);

    MachineScope scope;
    headless::HeadlessBackend headless(scope.machine(), script);
    scope.machine().attach(headless);
    log_bytes(scope.machine());
    EXPECT_EQ(run(scope.machine(), steps, false), window);
}

}  // namespace
