// The one fixture of the game's tests: a fresh machine with every global of the game at its
// load-time value and a backend that lets a test act at each wait; and levels built from a few
// cells, as files or straight into the grid. Tests that use it link the whole game.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "game/game.h"
#include "game/state_dump.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "platform/pc/machine.h"
#include "player/sbdr.h"
#include "support/fixture.h"

namespace vtest {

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

// Every cell of a row of the grid.
inline void fill_row(int row, uint8_t type) {
    for (int col = 0; col < COLS; col++) block[row][col] = type;
}

// The player at (x, y) with that speed.
inline void place(float x, float y, float dx = 0.0f, float dy = 0.0f) {
    sb.x = x;
    sb.y = y;
    sb.dx = dx;
    sb.dy = dy;
}

class GameTest : public MachineTest {
protected:
    void SetUp() override {
        reset_all_globals();
        machine().attach(backend);
    }

    StepBackend backend;
};

}  // namespace vtest
