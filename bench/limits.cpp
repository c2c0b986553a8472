// What this machine can do with a 320 x 200 screen at best, to set a frame's work against: none
// of it is the game's code.
//   Limit/memcpy            the 64,000 bytes of the frame copied in one memcpy
//   Limit/pixels            a loop over the 64,000 pixels, block by block as a level is drawn
//                           (640 pictures of 10 x 10, row by row), each pixel stored on its own
//   Limit/palette-to-rgba   the 64,000 pixels turned into 32-bit colours through a table of 256
//   voltrim-bench-limits [benchmark options]
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int width = 320, height = 200, pixels = width * height;

// A frame and 25 pictures of 10 x 10 with every value in use, so that nothing is a constant.
struct Screen {
    Screen() : frame(pixels), copy(pixels), rgba(pixels) {
        for (int i = 0; i < pixels; i++) frame[i] = static_cast<uint8_t>(i * 7 + i / width);
        for (int p = 0; p < 25; p++)
            for (int i = 0; i < 100; i++) pictures[p][i / 10][i % 10] = static_cast<uint8_t>(p * 31 + i);
        for (int c = 0; c < 256; c++) palette[c] = 0xff000000u | (c * 0x010203u);
    }
    std::vector<uint8_t> frame, copy;
    std::vector<uint32_t> rgba;
    uint8_t pictures[25][10][10];
    std::array<uint32_t, 256> palette;
};

void memcpy_frame(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        std::memcpy(s.copy.data(), s.frame.data(), pixels);
        benchmark::ClobberMemory();
    }
}

void pixel_loop(benchmark::State& state) {
    Screen s;
    uint8_t* const vga = s.frame.data();
    for (auto _ : state) {
        for (int cell = 0; cell < 640; cell++) {
            const int x = cell % 32 * 10, y = cell / 32 * 10;
            const uint8_t(&picture)[10][10] = s.pictures[cell % 25];
            for (int row = 0; row < 10; row++)
                for (int col = 0; col < 10; col++) vga[(y + row) * width + x + col] = picture[row][col];
        }
        benchmark::ClobberMemory();
    }
}

void palette_to_rgba(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        for (int i = 0; i < pixels; i++) s.rgba[i] = s.palette[s.frame[i]];
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(memcpy_frame)->Name("Limit/memcpy")->Unit(benchmark::kMicrosecond);
BENCHMARK(pixel_loop)->Name("Limit/pixels")->Unit(benchmark::kMicrosecond);
BENCHMARK(palette_to_rgba)->Name("Limit/palette-to-rgba")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
