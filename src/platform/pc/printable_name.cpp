/*
 * Copies a name byte by byte, replacing those that need an escape.
 */
#include "platform/pc/printable_name.h"

#include <cstdio>

namespace platform {

std::string escaped_byte(unsigned char c) {
    if (c == '\\') return "\\\\";
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", c);
    return code;
}

std::string printable_name(std::string_view name) {
    std::string out;
    for (const char ch : name) {
        // Where char is signed, bytes from 80h up would be negative and pass the below-20h test.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += escaped_byte(c);
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace platform
