// Shared by the game's and the front end's tests: a fresh machine with every global of the game
// at its load-time value, a backend that lets a test act at each wait, and level files built from
// a few cells.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "game/game.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "platform/machine.h"
#include "player/sbdr.h"
#include "support/fixture.h"

namespace gtestkit {

// Waits move a virtual clock and call `on_wait`; key tests hand nothing over; a blocking read
// ends the run. Past `limit` waits or key tests the run ends too, so that a game or a prompt
// that never sees its key cannot hang a test.
class StepBackend final : public platform::Backend {
public:
    std::function<void(uint32_t ms)> on_wait;
    unsigned waits = 0, polls = 0;
    unsigned limit = 100000;

    void wait(uint32_t ms) override {
        clock_ += ms;
        if (++waits > limit) throw platform::RunEnded{};
        if (on_wait) on_wait(ms);
    }
    void poll(platform::InputPoint) override {
        if (++polls > limit) throw platform::RunEnded{};
    }
    void block(platform::InputPoint) override { throw platform::RunEnded{}; }
    uint64_t now_ms() const override { return clock_; }

private:
    uint64_t clock_ = 0;
};

struct Cell {
    int row, col;
    char letter;
};

// A level file of 20 lines of 32 letters, empty but for the cells given.
inline std::string level(std::initializer_list<Cell> cells) {
    std::string rows[ROWS];
    for (auto& r : rows) r.assign(COLS, 'a');
    for (const Cell& c : cells) rows[c.row][c.col] = c.letter;
    std::string text;
    for (const auto& r : rows) text += r + "\n";
    return text;
}

class GameTest : public vtest::MachineTest {
protected:
    void SetUp() override {
        reset_input_globals();
        reset_level_globals();
        reset_player_globals();
        reset_game_globals();
        machine().attach(backend);
    }

    // Sends a scan-code byte as the keyboard would.
    void send(uint8_t byte) { machine().keyboard.send(byte); }

    StepBackend backend;
};

}  // namespace gtestkit
