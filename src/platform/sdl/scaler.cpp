/*
 * Scales a picture in two passes, first across and then down, redrawing only what changed.
 * configure() works out for each visible column and row which source pixels it mixes; row() hands
 * out a source row and flags it; draw() widens the flagged rows into wide_, mixes those into the
 * destination and clears the flags. So configure() comes first, and each frame's writes go through
 * row() before draw().
 */
#include "platform/sdl/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sdl {

namespace {

// p and q mixed, q by w / 256, all four bytes at once in two lanes of two.
inline uint32_t blend(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t v = 256 - w;
    // Each masked byte has 16 bits to itself: 255 * 256 + 128 still fits, so nothing carries into
    // its neighbour. The 0x80 rounds to nearest: 0 and 255 at w = 128 give 32768 >> 8 = 128.
    const uint32_t even = (((p & 0x00FF00FFu) * v + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8) &
                          0x00FF00FFu;
    const uint32_t odd =
        (((p >> 8) & 0x00FF00FFu) * v + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return even | odd;
}

}  // namespace

// With src = 2, k = 2 and out = 3 the centres fall at 0.17, 1.5 and 2.83 of 4 wide pixels, giving
// {0, 0}, {0, 128} and {1, 0}. Both src and k must be at least 1 when out is positive.
std::vector<Tap> scale_taps(int src, int k, int out) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(out, 0)));
    const int wide = src * k;  // the whole-multiple picture that is filtered
    for (int o = 0; o < out; ++o) {
        // The centre of picture pixel o on the whole-multiple picture, in its pixels.
        const double u = std::clamp((o + 0.5) * wide / out - 0.5, 0.0, wide - 1.0);
        const int i = static_cast<int>(u);
        const int a = i / k, b = std::min(i + 1, wide - 1) / k;
        const auto weight = static_cast<uint32_t>(std::lround((u - i) * 256));
        // A weight is kept only when the two wide pixels come from different source pixels, so a +
        // 1 is then a valid index. A fraction that rounds up to 256 becomes pixel b alone, which
        // keeps stored weights below 256.
        if (a == b || weight == 0) {
            taps[o] = {a, 0};
        } else if (weight == 256) {
            taps[o] = {b, 0};
        } else {
            taps[o] = {a, weight};
        }
    }
    return taps;
}

void Scaler::configure(int src_w, int src_h, const Layout& layout, int dest_w, int dest_h) {
    src_w_ = src_w;
    src_h_ = src_h;
    const Rect& p = layout.picture;
    x0_ = std::max(p.x, 0);
    y0_ = std::max(p.y, 0);
    const int x1 = std::min(p.x + p.w, dest_w), y1 = std::min(p.y + p.h, dest_h);
    const std::vector<Tap> xs = scale_taps(src_w, layout.kx, p.w);
    const std::vector<Tap> ys = scale_taps(src_h, layout.ky, p.h);
    runs_.clear();
    width_ = 0;
    for (int x = x0_; x < x1; ++x, ++width_) {
        const Tap t = xs[x - p.x];
        if (!runs_.empty() && runs_.back().tap.a == t.a && runs_.back().tap.weight == t.weight) {
            ++runs_.back().count;
        } else {
            runs_.push_back({t, 1});
        }
    }
    // The inner max makes the range empty rather than reversed when the picture starts below the
    // destination's bottom edge.
    ytaps_.assign(ys.begin() + (y0_ - p.y), ys.begin() + std::max(y1 - p.y, y0_ - p.y));
    source_.assign(static_cast<std::size_t>(src_w) * src_h, 0);
    wide_.assign(static_cast<std::size_t>(src_h) * width_, 0);
    written_.assign(static_cast<std::size_t>(src_h), 1);
}

uint32_t* Scaler::row(int y) {
    // The flag is set here, not when pixels change, so a pointer kept past a draw() would write
    // unnoticed; configure() also invalidates it.
    written_[y] = 1;
    return &source_[static_cast<std::size_t>(y) * src_w_];
}

void Scaler::widen(int y) {
    const uint32_t* s = &source_[static_cast<std::size_t>(y) * src_w_];
    uint32_t* out = &wide_[static_cast<std::size_t>(y) * width_];
    for (const Run& r : runs_) {
        const Tap t = r.tap;
        out = std::fill_n(out, r.count, t.weight ? blend(s[t.a], s[t.a + 1], t.weight) : s[t.a]);
    }
}

std::vector<RowSpan> Scaler::draw(uint8_t* dest, int pitch) {
    // All flagged rows are widened before any mixing, since a picture row may need both a and a +
    // 1. Unflagged ones are still valid from an earlier draw.
    for (int y = 0; y < src_h_; ++y) {
        if (written_[y]) widen(y);
    }
    std::vector<RowSpan> spans;
    const std::size_t w = width_;
    for (std::size_t i = 0; i < ytaps_.size(); ++i) {
        const Tap t = ytaps_[i];
        // The weight is tested first because a + 1 may lie past the last source row when it is 0.
        if (!written_[t.a] && !(t.weight && written_[t.a + 1])) continue;
        const int y = y0_ + static_cast<int>(i);
        uint8_t* line = dest + static_cast<std::ptrdiff_t>(y) * pitch;
        uint32_t* out = reinterpret_cast<uint32_t*>(line) + x0_;
        const uint32_t* a = &wide_[static_cast<std::size_t>(t.a) * w];
        if (t.weight == 0) {
            std::memcpy(out, a, w * sizeof(uint32_t));
        } else {
            // Byte by byte in 16 bits, which the compiler turns into vector arithmetic.
            const auto* pa = reinterpret_cast<const uint8_t*>(a);
            // Widened rows lie end to end in wide_, so w pixels further on is source row a + 1.
            const auto* pb = reinterpret_cast<const uint8_t*>(a + w);
            auto* po = reinterpret_cast<uint8_t*>(out);
            const auto wb = static_cast<uint16_t>(t.weight), wa = static_cast<uint16_t>(256 - wb);
            for (std::size_t n = 0; n < w * 4; ++n) {
                // At most 255 * 256 + 128: the sum fits the 16 bits.
                const auto mix = static_cast<uint16_t>(static_cast<uint16_t>(pa[n] * wa) +
                                                       static_cast<uint16_t>(pb[n] * wb) + 128);
                po[n] = static_cast<uint8_t>(mix >> 8);
            }
        }
        // Adjacent rows join: drawing rows 4, 5 and 8 returns {4, 6} and {8, 9}.
        if (!spans.empty() && spans.back().last == y) {
            spans.back().last = y + 1;
        } else {
            spans.push_back({y, y + 1});
        }
    }
    std::fill(written_.begin(), written_.end(), 0);
    return spans;
}

}  // namespace platform::sdl
