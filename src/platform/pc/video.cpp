#include "platform/pc/video.h"

namespace platform {

namespace {

constexpr uint16_t dac_read_index = 0x3C7;
constexpr uint16_t dac_write_index = 0x3C8;
constexpr uint16_t dac_data = 0x3C9;

uint8_t& component(Rgb6& c, uint8_t step) { return step == 0 ? c.r : step == 1 ? c.g : c.b; }

// The adapter's power-on palette, built from its structure: the 16 EGA colours, a grey ramp,
// nine rings of 24 hues, eight blacks.
std::array<Rgb6, 256> make_default_palette() {
    std::array<Rgb6, 256> pal{};
    static constexpr uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    static constexpr uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Each ring: the five values its changing component steps through, lowest (the ring's low
    // value) to highest (its intensity).
    static constexpr uint8_t rings[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    int i = 0;
    for (const auto& c : ega) {
        pal[i++] = {c[0], c[1], c[2]};
    }
    for (uint8_t g : grey) {
        pal[i++] = {g, g, g};
    }
    for (const auto& ramp : rings) {
        const uint8_t lo = ramp[0], hi = ramp[4];
        // Blue, toward magenta, red, yellow, green, cyan and back toward blue: in each sixth one
        // component rises (ramp upward) or falls (ramp downward) while the other two stay.
        for (int k = 0; k < 4; ++k) pal[i++] = {ramp[k], lo, hi};      // red rises
        for (int k = 0; k < 4; ++k) pal[i++] = {hi, lo, ramp[4 - k]};  // blue falls
        for (int k = 0; k < 4; ++k) pal[i++] = {hi, ramp[k], lo};      // green rises
        for (int k = 0; k < 4; ++k) pal[i++] = {ramp[4 - k], hi, lo};  // red falls
        for (int k = 0; k < 4; ++k) pal[i++] = {lo, hi, ramp[k]};      // blue rises
        for (int k = 0; k < 4; ++k) pal[i++] = {lo, ramp[4 - k], hi};  // green falls
    }
    // 248 ... 255 stay black.
    return pal;
}

}  // namespace

const std::array<Rgb6, 256>& Video::default_palette() {
    static const std::array<Rgb6, 256> pal = make_default_palette();
    return pal;
}

Video::Video() { set_mode(text_mode); }

void Video::set_mode(uint8_t mode) {
    mode_ = mode == graphics_mode ? graphics_mode : text_mode;
    memory_.fill(0);
    text_.fill(TextCell{});
    dac_ = default_palette();
    read_index_ = write_index_ = 0;
    read_step_ = write_step_ = 0;
    touch();
}

void Video::out(uint16_t port, uint8_t value) {
    switch (port) {
    case dac_read_index:
        read_index_ = value;
        read_step_ = 0;
        break;
    case dac_write_index:
        write_index_ = value;
        write_step_ = 0;
        break;
    case dac_data:
        component(dac_[write_index_], write_step_) = value & 0x3F;
        if (++write_step_ == 3) {
            write_step_ = 0;
            ++write_index_;
        }
        touch();
        break;
    default:
        break;
    }
}

uint8_t Video::in(uint16_t port) {
    if (port != dac_data) {
        return 0;
    }
    const uint8_t v = component(dac_[read_index_], read_step_);
    if (++read_step_ == 3) {
        read_step_ = 0;
        ++read_index_;
    }
    return v;
}

}  // namespace platform
