// The picture a backend with a person in front of it last showed, as the adapter made it: video
// memory and the DAC in graphics mode, the cells and the cursor drawn in text mode. The game draws
// much again as it was (a game frame redraws the whole level, the editor re-plots its pointer
// every pass, the colour cycles turn entries no pixel shows), and such a screen costs one
// comparison here instead of a conversion and a comparison of pictures.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "platform/pc/video.h"

namespace platform {

class Console;

class ShownScreen {
public:
    // The screen makes the picture kept, the text cursor drawn or not (`cursor_on`, when the
    // console shows it). False when nothing is kept.
    bool same(const Video& video, const Console& console, bool cursor_on);
    // Keeps the screen's picture as the one shown.
    void keep(const Video& video, const Console& console, bool cursor_on);

private:
    struct Cursor {
        int col = 0, row = 0;  // 0 when none is drawn
        bool operator==(const Cursor&) const = default;
    };
    static Cursor drawn_cursor(const Console& console, bool cursor_on);
    // The DAC's entries the kept graphics screen shows.
    const std::bitset<256>& used();

    bool kept_ = false;
    uint8_t mode_ = 0;
    std::array<uint8_t, Video::width * Video::height> memory_{};
    std::array<Rgb6, 256> dac_{};
    std::optional<std::bitset<256>> used_;  // found when first needed: most kept screens never are
    std::array<TextCell, Video::text_cols * Video::text_rows> text_{};
    Cursor cursor_;
};

}  // namespace platform
