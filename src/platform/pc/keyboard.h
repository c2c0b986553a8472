// Stands in for the keyboard controller (data port 60h), the interrupt controller's command port
// 20h, interrupt vector 9 with getvect/setvect, the system's int 9 handler and the BIOS key buffer
// read through int 16h functions 00h and 01h. Called by the game's keyboard handler and console,
// and by the backends, which send scan-code bytes as a PC keyboard would.
#pragma once
#include <cstdint>
#include <cstddef>
#include <deque>

namespace platform {

class Machine;

using InterruptHandler = void (*)();

class Keyboard {
public:
    static constexpr std::size_t buffer_size = 15;  // keys the BIOS buffer holds

    explicit Keyboard(Machine& machine) : machine_(machine) {}

    // A byte arrives from the keyboard: latched in port 60h, then vector 9 is raised once.
    // Handlers work on the current machine (pc()), so send to the current one.
    void send(uint8_t byte);

    uint8_t port60() const { return port60_; }
    void end_of_interrupt() { ++eoi_count_; }  // a write of 20h to port 20h
    unsigned eoi_count() const { return eoi_count_; }

    InterruptHandler getvect() const { return vector9_; }
    void setvect(InterruptHandler handler) { vector9_ = handler; }

    // The system handler: what vector 9 points at when the machine starts. Reads port 60h of the
    // current machine and turns make codes into 16-bit BIOS codes (scan code high, character low;
    // US layout with Shift and Caps Lock; grey keys give character 00h, the keypad's Enter E00Dh)
    // in the key buffer, then acknowledges the interrupt.
    static void system_handler();

    // int 16h function 01h: is a key waiting (nothing removed). An input point.
    bool key_waiting();
    // int 16h function 00h: wait for a key and remove it. An input point; blocks.
    uint16_t read_key();

    // The buffer as it stands, for tests and tools.
    const std::deque<uint16_t>& buffer() const { return buffer_; }
    void push_key(uint16_t code);  // as the system handler stores one; dropped when full

private:
    void system_byte(uint8_t byte);

    Machine& machine_;
    uint8_t port60_ = 0;
    unsigned eoi_count_ = 0;
    InterruptHandler vector9_ = &Keyboard::system_handler;
    std::deque<uint16_t> buffer_;
    bool e0_ = false;
    bool lshift_ = false, rshift_ = false;
    bool caps_ = false, caps_held_ = false;  // Caps Lock toggles once per press, not per repeat
};

}  // namespace platform
