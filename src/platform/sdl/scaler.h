// The picture drawn by the processor, for a window shown without a renderer: the screen's pixels
// blown up to the layout's whole multiple with nearest neighbour, and from there to the picture's
// size with bilinear filtering sampled at pixel centres, edges clamped, as a GPU samples the
// whole-multiple texture: the two steps of the renderer's path done in one. Plain memory without
// SDL, so it is tested alone. It keeps the source and each source row widened to the picture's
// width, so a frame in which a few rows changed costs only the picture rows that show them.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/viewport.h"

namespace platform::sdl {

// One pixel of the picture along an axis: source pixel `a`, blended with pixel a + 1 by
// weight / 256 (0: pixel `a` alone).
struct Tap {
    int a = 0;
    uint32_t weight = 0;
};

// The taps of `out` pixels that show `src` pixels, each repeated `k` times and then filtered to
// `out` pixels.
std::vector<Tap> scale_taps(int src, int k, int out);

// Picture rows [first, last), counted from the top of the destination.
struct RowSpan {
    int first = 0, last = 0;
};

// 32-bit pixels, each channel a byte; the channels' order does not matter.
class Scaler {
public:
    // A source of src_w x src_h pixels drawn as `layout` says into a destination of dest_w x
    // dest_h pixels; the parts of the picture outside the destination are left out. The whole
    // source is to be written and drawn anew after this.
    void configure(int src_w, int src_h, const Layout& layout, int dest_w, int dest_h);
    // Source row y, to be written; the picture rows that show it are drawn at the next draw.
    uint32_t* row(int y);
    // Draws every picture row that shows a source row written since the last draw into `dest`
    // (the destination's top-left pixel, `pitch` bytes from one row to the next) and returns the
    // destination rows drawn, in order. The bars around the picture are left as they are.
    std::vector<RowSpan> draw(uint8_t* dest, int pitch);

private:
    void widen(int y);

    // Neighbouring visible columns with the same tap: a source pixel blown up is one run.
    struct Run {
        Tap tap;
        int count = 0;
    };

    int src_w_ = 0, src_h_ = 0;
    int x0_ = 0, y0_ = 0;  // where the visible part of the picture starts in the destination
    std::size_t width_ = 0;  // of the visible part
    std::vector<Run> runs_;  // its columns
    std::vector<Tap> ytaps_;  // its rows
    std::vector<uint32_t> source_;
    std::vector<uint32_t> wide_;  // each source row at the visible picture's width
    std::vector<uint8_t> written_;
};

}  // namespace platform::sdl
