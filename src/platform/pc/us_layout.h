// The US layout, the one the system keyboard handler assumes: the keys that type a character, by
// make code, with the character each types without and with Shift. The key names of the scripts
// and recordings (keys.h) and the BIOS codes of the system handler (keyboard.h) are both made
// from this one table.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct UsTypingKey {
    char plain, shifted;
    uint8_t scan;
};

inline constexpr std::array us_typing_keys{
    UsTypingKey{'1', '!', 0x02},  UsTypingKey{'2', '@', 0x03},  UsTypingKey{'3', '#', 0x04},
    UsTypingKey{'4', '$', 0x05},  UsTypingKey{'5', '%', 0x06},  UsTypingKey{'6', '^', 0x07},
    UsTypingKey{'7', '&', 0x08},  UsTypingKey{'8', '*', 0x09},  UsTypingKey{'9', '(', 0x0A},
    UsTypingKey{'0', ')', 0x0B},  UsTypingKey{'-', '_', 0x0C},  UsTypingKey{'=', '+', 0x0D},
    UsTypingKey{'q', 'Q', 0x10},  UsTypingKey{'w', 'W', 0x11},  UsTypingKey{'e', 'E', 0x12},
    UsTypingKey{'r', 'R', 0x13},  UsTypingKey{'t', 'T', 0x14},  UsTypingKey{'y', 'Y', 0x15},
    UsTypingKey{'u', 'U', 0x16},  UsTypingKey{'i', 'I', 0x17},  UsTypingKey{'o', 'O', 0x18},
    UsTypingKey{'p', 'P', 0x19},  UsTypingKey{'[', '{', 0x1A},  UsTypingKey{']', '}', 0x1B},
    UsTypingKey{'a', 'A', 0x1E},  UsTypingKey{'s', 'S', 0x1F},  UsTypingKey{'d', 'D', 0x20},
    UsTypingKey{'f', 'F', 0x21},  UsTypingKey{'g', 'G', 0x22},  UsTypingKey{'h', 'H', 0x23},
    UsTypingKey{'j', 'J', 0x24},  UsTypingKey{'k', 'K', 0x25},  UsTypingKey{'l', 'L', 0x26},
    UsTypingKey{';', ':', 0x27},  UsTypingKey{'\'', '"', 0x28}, UsTypingKey{'`', '~', 0x29},
    UsTypingKey{'\\', '|', 0x2B}, UsTypingKey{'z', 'Z', 0x2C},  UsTypingKey{'x', 'X', 0x2D},
    UsTypingKey{'c', 'C', 0x2E},  UsTypingKey{'v', 'V', 0x2F},  UsTypingKey{'b', 'B', 0x30},
    UsTypingKey{'n', 'N', 0x31},  UsTypingKey{'m', 'M', 0x32},  UsTypingKey{',', '<', 0x33},
    UsTypingKey{'.', '>', 0x34},  UsTypingKey{'/', '?', 0x35},
};

}  // namespace platform
