// How the game's loaders must see a data file, written apart from them: the fuzz targets and the
// robustness tests compare what a loader stored with this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// The characters a loader extracts from a data file, at most `limit`: carriage returns dropped,
// the data ends at a byte 26 or after the file's first 64 KiB, and the whitespace codes 9 ... 13
// and 32 are skipped.
inline std::vector<uint8_t> extracted(const uint8_t* data, std::size_t size, std::size_t limit) {
    constexpr std::size_t read_limit = 64 * 1024;
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < size && i < read_limit && out.size() < limit; ++i) {
        const uint8_t c = data[i];
        if (c == 26) break;
        if ((c >= 9 && c <= 13) || c == ' ') continue;
        out.push_back(c);
    }
    return out;
}

// The block type a level letter gives: 'a' ... 'y' their types, anything else (and a cell past
// the end of the data, given as 0) empty.
inline uint8_t level_cell(uint8_t c) { return (c >= 'a' && c <= 'y') ? static_cast<uint8_t>(c - 'a') : 0; }

// The 640 cells a level file gives, row by row.
inline std::vector<uint8_t> level_cells(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> cells = extracted(data, size, 640);
    cells.resize(640, 0);
    for (uint8_t& c : cells) c = level_cell(c);
    return cells;
}

}  // namespace fuzz
