// Stands in for the mouse driver behind interrupt 33h, functions 0 (reset and status), 3
// (position and buttons) and 7 (horizontal range). Called by the editor; the backends set the
// pointer and the buttons.
#pragma once
#include <cstdint>

namespace platform {

// The register record passed to and returned by an interrupt call.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, cflag = 0, flags = 0;
};

class Machine;

class Mouse {
public:
    explicit Mouse(Machine& machine) : machine_(machine) {}

    // int 33h with the function in r.ax: 0 (AX = FFFFh, BX = 3 buttons when installed), 3 (BX
    // buttons, CX x within the horizontal range, DX y within 0 ... 199; an input point), 7 (CX
    // minimum, DX maximum of the horizontal range). Without a driver only function 0 answers
    // (AX = 0); the other calls leave the registers as they were.
    void interrupt(Regs& r);

    // Backend side.
    void set_installed(bool installed) { installed_ = installed; }
    bool installed() const { return installed_; }
    void set_position(int x, int y) { x_ = x; y_ = y; }
    void set_buttons(uint16_t bits) { buttons_ = bits; }  // bit 0 left, 1 right, 2 middle
    uint16_t buttons() const { return buttons_; }
    // Every mode set gives the pointer the whole screen again.
    void reset_range(int max_x) { min_x_ = 0; max_x_ = max_x; reads_at_mode_set_ = reads_; }
    // How often the program has asked for the pointer (function 3), and whether it has since the
    // last mode set: the page tells the editor, which reads the pointer, from a game, which does
    // not, and sends a key for the pointer only once the program has seen where it is.
    uint32_t reads() const { return reads_; }
    bool read_since_mode_set() const { return reads_ != reads_at_mode_set_; }

private:
    Machine& machine_;
    bool installed_ = true;
    int x_ = 0, y_ = 0;
    uint16_t buttons_ = 0;
    int min_x_ = 0, max_x_ = 639;
    uint32_t reads_ = 0, reads_at_mode_set_ = 0;
};

}  // namespace platform
