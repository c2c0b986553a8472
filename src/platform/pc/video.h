// Stands in for the VGA adapter and the BIOS video service (int 10h, function 00h): modes 03h and
// 13h, the 64 KiB segment at A000h, the DAC behind ports 3C7h/3C8h/3C9h and the 80 x 25 text
// buffer. Called by the game's GRAPH and PAL256 modules, the console, and the backends to present.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct Rgb6 {
    uint8_t r = 0, g = 0, b = 0;  // DAC intensities, 0 ... 63
};

struct TextCell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;  // low nibble foreground, bits 4-6 background
};

class Video {
public:
    static constexpr int width = 320;
    static constexpr int height = 200;
    static constexpr int text_cols = 80;
    static constexpr int text_rows = 25;
    static constexpr uint8_t text_mode = 0x03;
    static constexpr uint8_t graphics_mode = 0x13;

    Video();

    // The adapter's part of int 10h AH = 00h: set the mode (13h, anything else is text mode 03h).
    // Clears video memory and the text buffer, loads the adapter's default 256-colour palette and
    // resets the DAC's index state. Machine::set_mode also tells the console and the mouse.
    void set_mode(uint8_t mode);
    uint8_t mode() const { return mode_; }

    // Segment A000h: 65,536 bytes, the visible frame is the first 64,000.
    uint8_t* memory() { return memory_.data(); }
    const uint8_t* memory() const { return memory_.data(); }

    // Port I/O for the DAC: 3C7h read index, 3C8h write index, 3C9h data (6 bits kept of each
    // value written; the index steps after every third transfer). Other ports are ignored / 0.
    void out(uint16_t port, uint8_t value);
    uint8_t in(uint16_t port);

    // For presenting and tests, without touching the DAC's index state.
    Rgb6 dac(uint8_t index) const { return dac_[index]; }

    // The text buffer at B800h, row-major, 80 x 25.
    TextCell& text(int col0, int row0) { return text_[row0 * text_cols + col0]; }
    const TextCell& text(int col0, int row0) const { return text_[row0 * text_cols + col0]; }

    // Counts every change of pixels, text cells or DAC entries, so a backend can skip presenting
    // an unchanged screen.
    uint64_t generation() const { return generation_; }
    void touch() { ++generation_; }

    // The standard VGA default palette that a mode set loads.
    static const std::array<Rgb6, 256>& default_palette();

private:
    uint8_t mode_ = text_mode;
    std::array<uint8_t, 65536> memory_{};
    std::array<TextCell, text_cols * text_rows> text_{};
    std::array<Rgb6, 256> dac_{};
    uint8_t read_index_ = 0, write_index_ = 0;
    uint8_t read_step_ = 0, write_step_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace platform
