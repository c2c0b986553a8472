// The front end's tests: the game's fixture plus feeding BIOS keys.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "frontend/frontend.h"
#include "support/game.h"

namespace vtest {

// BIOS key codes: scan code high, character low.
enum : uint16_t {
    K_ESC = 0x011B, K_ENTER = 0x1C0D, K_KPENTER = 0xE00D,
    K_a = 0x1E61, K_A = 0x1E41, K_z = 0x2C7A, K_Z = 0x2C5A, K_x = 0x2D78,
    K_y = 0x1579, K_Y = 0x1559, K_n = 0x316E, K_N = 0x314E,
    K_1 = 0x0231, K_2 = 0x0332, K_3 = 0x0433, K_4 = 0x0534, K_5 = 0x0635, K_KP1 = 0x4F31,
};

class FrontendTest : public GameTest {
protected:
    void keys(std::initializer_list<uint16_t> codes) {
        for (uint16_t c : codes) machine().keyboard.push_key(c);
    }
    // Row and column count from 1.
    uint8_t attr(int col, int r) { return machine().video.text(col - 1, r - 1).attr; }
};

}  // namespace vtest
