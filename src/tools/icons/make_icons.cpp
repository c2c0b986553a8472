// The program's icon: the player standing (sprite frame 0 of voltrim.dat, in the game's colours)
// on a dark rounded tile, enlarged by whole pixels, as PNGs for the desktop's icon theme:
// OUT_DIR/hicolor/NxN/apps/voltrim.png for each size N. Run by the build.
// Usage: voltrim-icons DATA_DIR OUT_DIR SIZE...
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "player/sbdr.h"
#include "video/graph.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t TILE[4] = {22, 26, 40, 255};

struct Rgba {
    int size;
    std::vector<uint8_t> px;  // size * size * 4
    uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * size + x) * 4]; }
};

// Inside the tile: a square with its corners rounded off by a quarter circle of radius r.
bool on_tile(int x, int y, int size) {
    const int r = size / 6;
    const int cx = x < r ? r : x >= size - r ? size - 1 - r : x;
    const int cy = y < r ? r : y >= size - r ? size - 1 - r : y;
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

Rgba icon(int size) {
    Rgba img{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            if (on_tile(x, y, size)) std::copy(TILE, TILE + 4, img.at(x, y));
    // Whole-pixel enlargement with a margin, so the figure stays sharp at every size.
    const int zoom = std::max(1, size * 85 / 100 / 10);
    const int left = (size - 10 * zoom) / 2, top = (size - 10 * zoom) / 2;
    const platform::Video& video = platform::pc().video;
    for (int row = 0; row < 10; row++)
        for (int col = 0; col < 10; col++) {
            const uint8_t colour = sb.chars[0][row][col];
            if (colour == 0) continue;  // transparent, as the game draws the sprite
            const platform::Rgb6 c = video.dac(colour);
            const uint8_t rgba[4] = {platform::widen6(c.r), platform::widen6(c.g),
                                     platform::widen6(c.b), 255};
            for (int j = 0; j < zoom; j++)
                for (int i = 0; i < zoom; i++)
                    std::copy(rgba, rgba + 4, img.at(left + col * zoom + i, top + row * zoom + j));
        }
    return img;
}

bool write(const fs::path& path, const Rgba& img) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(img.size);
    png.height = static_cast<png_uint_32>(img.size);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, img.px.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: voltrim-icons DATA_DIR OUT_DIR SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 3; i < argc; i++) {
        const int size = std::atoi(argv[i]);
        if (size < 10 || size > 1024) {
            std::fprintf(stderr, "voltrim-icons: bad size %s (10 to 1024)\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    const fs::path out = fs::absolute(argv[2]);
    platform::MachineScope scope;
    if (!fs::exists(fs::path(argv[1]) / "voltrim.dat")) {
        std::fprintf(stderr, "voltrim-icons: no voltrim.dat in %s\n", argv[1]);
        return 1;
    }
    // The loader reads from the current directory, as the game does.
    const fs::path previous = fs::current_path();
    fs::current_path(argv[1]);
    sb.getimages();
    fs::current_path(previous);
    initgraph();
    gamepal();

    for (int size : sizes) {
        const std::string n = std::to_string(size);
        const fs::path dir = out / "hicolor" / (n + "x" + n) / "apps";
        fs::create_directories(dir);
        if (!write(dir / "voltrim.png", icon(size))) {
            std::fprintf(stderr, "voltrim-icons: cannot write %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
