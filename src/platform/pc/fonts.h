// The project's own bitmap fonts for printable ASCII (32 ... 126): 8 x 8 for text over the
// graphics screen, 8 x 16 for the text mode. Each glyph row is one byte, bit 7 the leftmost pixel.
// Codes outside that range draw as a filled box (for control characters printed as glyphs).
#pragma once
#include <cstdint>

namespace platform {

const uint8_t* glyph8(uint8_t ch);   // 8 rows
const uint8_t* glyph16(uint8_t ch);  // 16 rows

}  // namespace platform
