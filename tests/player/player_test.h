// A fresh machine, an empty grid, the player at rest and no key held, for every player test.
#pragma once
#include "input/keyboard.h"
#include "level/level.h"
#include "player/sbdr.h"
#include "support/fixture.h"

class PlayerTest : public vtest::MachineTest {
protected:
    void SetUp() override {
        reset_player_globals();
        reset_level_globals();
        reset_input_globals();
    }

    static void place(float x, float y, float dx = 0.0f, float dy = 0.0f) {
        sb.x = x;
        sb.y = y;
        sb.dx = dx;
        sb.dy = dy;
    }

    static void fillrow(int row, uint8_t type) {
        for (int col = 0; col < COLS; col++) {
            block[row][col] = type;
        }
    }

    uint8_t pixel(int x, int y) { return machine().video.memory()[y * 320 + x]; }
};
