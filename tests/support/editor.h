// A small scripted backend for the editor's tests: actions on the machine at virtual times,
// carried out at the program's input points. A wait moves the clock; a blocking read, or a mouse
// read repeated with nothing in between (a drag), jumps to the next action; once every action is
// done and the clock has passed the end, the run ends.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "input/console.h"
#include "level/level.h"
#include "platform/pc/keys.h"
#include "support/game.h"
#include "video/graph.h"

namespace vtest {

class ScriptBackend final : public platform::Backend {
public:
    using Action = std::function<void()>;

    void at(uint64_t ms, Action action) {
        actions_.push_back({ms, std::move(action)});
        if (ms + linger > end_) end_ = ms + linger;
    }

    void wait(uint32_t ms) override {
        clock_ += ms;
        last_ = std::nullopt;
        run_due();
        if (next_ == actions_.size() && clock_ >= end_) throw platform::RunEnded{};
    }
    void poll(platform::InputPoint point) override {
        if (!run_due() && last_ == point) jump();
        last_ = point;
    }
    void block(platform::InputPoint) override {
        last_ = std::nullopt;
        if (!run_due()) jump();
    }
    uint64_t now_ms() const override { return clock_; }

    // How long the editor goes on after the last action before the run is ended.
    static constexpr uint64_t linger = 20;

private:
    struct Timed {
        uint64_t at;
        Action action;
    };
    bool run_due() {
        bool any = false;
        while (next_ < actions_.size() && actions_[next_].at <= clock_) {
            actions_[next_++].action();
            any = true;
        }
        return any;
    }
    void jump() {
        if (next_ == actions_.size()) throw platform::RunEnded{};
        if (actions_[next_].at > clock_) clock_ = actions_[next_].at;
        run_due();
    }

    std::vector<Timed> actions_;  // in the order given, times not decreasing
    std::size_t next_ = 0;
    uint64_t clock_ = 0, end_ = 0;
    std::optional<platform::InputPoint> last_;
};

// The game's fixture driven by a ScriptBackend, with block pictures in which every pixel of
// picture k has colour 100 + k, so a test can tell the cells apart on the screen.
class EditorTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        machine().attach(script_);
        for (int k = 0; k < BLOCKTYPES; k++) std::memset(blpics[k], 100 + k, sizeof blpics[k]);
    }

    void mouse(uint64_t ms, int x, int y) {
        script_.at(ms, [this, x, y] { machine().mouse.set_position(x, y); });
    }
    void buttons(uint64_t ms, uint16_t bits) {
        script_.at(ms, [this, bits] { machine().mouse.set_buttons(bits); });
    }
    // Taps the named key ("esc", "f3", "enter" ...); a single character is typed, with Shift
    // where it needs it ("?", "E").
    void tap(uint64_t ms, const std::string& name) {
        if (name.size() == 1) return type(ms, name, false);
        script_.at(ms, [this, name] {
            auto key = platform::key_by_name(name);
            ASSERT_TRUE(key) << name;
            send_key(*key, true);
            send_key(*key, false);
        });
    }
    // Types the text as key taps, one a millisecond from `ms` on, Shift held for capitals, then
    // Enter if asked. One at a time, so a long line never fills the BIOS key buffer.
    void type(uint64_t ms, const std::string& text, bool enter = true) {
        for (char c : text) {
            script_.at(ms++, [this, c] {
                auto typed = platform::key_for_char(c);
                ASSERT_TRUE(typed) << c;
                if (typed->shift) send({0x2A});
                send_key(typed->key, true);
                send_key(typed->key, false);
                if (typed->shift) send({0xAA});
            });
        }
        if (enter) {
            script_.at(ms, [this] {
                send_key(*platform::key_by_name("enter"), true);
                send_key(*platform::key_by_name("enter"), false);
            });
        }
    }
    void at(uint64_t ms, ScriptBackend::Action action) { script_.at(ms, std::move(action)); }

    // The screen as the editor keeps it: graphics mode, yellow text on green.
    static void editor_screen() {
        initgraph();
        textcolor(14);
        textbackground(2);
    }

    // Runs the editor; true when it returned by itself (menu answer '4' or no mouse), false when
    // the script ran out while it was still editing.
    bool run_edit() {
        try {
            edit();
            return true;
        } catch (const platform::RunEnded&) {
            return false;
        }
    }

private:
    ScriptBackend script_;
};

}  // namespace vtest
