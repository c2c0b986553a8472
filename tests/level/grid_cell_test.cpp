// The probes' cell lookup without a division gives the cell the game's division gives, for every
// float coordinate the player can hold in and around the screen and every probe offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "level/grid_cell.h"
#include "level/level.h"

namespace {

// The lookup as the game wrote it: the quotient in double, its bounds, then truncation.
template <class To, class From>
To bits_as(From from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

bool divided(double at, int cells, int& cell) {
    double q = at / 10;
    if (!(q > -1.0 && q < cells)) return false;
    cell = static_cast<int>(q);
    return true;
}

// Two billion floats take half a minute on every core: the plain build checks them; under the
// sanitizers (no memory is touched here) and in the browser build (no threads) it would take long.
#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__)
constexpr const char* every_float_skipped = "the plain build checks every float";
#else
constexpr const char* every_float_skipped = nullptr;
#endif

TEST(GridCell, MatchesTheDivisionForEveryFloatAndProbeOffset) {
    if (every_float_skipped) GTEST_SKIP() << every_float_skipped;
    // Every float from -50 to 370 (both zeros and the subnormals too), by its bit pattern, with
    // every offset the probes add: rows -1 ... 10 below the top, columns 0 ... 9 right of the left.
    const int offsets[] = {-1, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    const uint32_t positive = bits_as<uint32_t>(370.0f), negative = bits_as<uint32_t>(50.0f);
    const uint64_t total = uint64_t{positive} + 1 + negative + 1;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<uint64_t> wrong(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            uint64_t bad = 0;
            for (uint64_t n = total * t / threads; n < total * (t + 1) / threads; ++n) {
                uint32_t bits = n <= positive ? static_cast<uint32_t>(n)
                                              : 0x80000000u | static_cast<uint32_t>(n - positive - 1);
                const float f = bits_as<float>(bits);
                for (int offset : offsets) {
                    const double at = static_cast<double>(f) + offset;
                    for (int cells : {ROWS, COLS}) {
                        int a = -7, b = -7;
                        bool in_a = divided(at, cells, a), in_b = grid_cell(at, cells, b);
                        bad += (in_a != in_b) | (a != b);
                    }
                }
            }
            wrong[t] = bad;
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_GT(total, 2'000'000'000u);
    for (uint64_t bad : wrong) EXPECT_EQ(bad, 0u);
}

TEST(GridCell, EdgesOfTheGrid) {
    struct Case {
        double at;
        int cells;
        bool inside;
        int cell;
    };
    const Case cases[] = {
        {-10.0, ROWS, false, 0},  {std::nextafter(-10.0, 0.0), ROWS, true, 0}, {-0.5, COLS, true, 0},
        {9.999999, ROWS, true, 0}, {10.0, ROWS, true, 1},  {std::nextafter(200.0, 0.0), ROWS, true, 19},
        {200.0, ROWS, false, 0},  {200.0, COLS, true, 20}, {319.9, COLS, true, 31},
        {320.0, COLS, false, 0},  {std::nan(""), COLS, false, 0},
    };
    for (const Case& c : cases) {
        int cell = -1, old = -1;
        EXPECT_EQ(grid_cell(c.at, c.cells, cell), c.inside) << c.at;
        EXPECT_EQ(divided(c.at, c.cells, old), c.inside) << c.at;
        if (c.inside) {
            EXPECT_EQ(cell, c.cell) << c.at;
            EXPECT_EQ(old, c.cell) << c.at;
        }
    }
}

}  // namespace
