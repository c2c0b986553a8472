// Contact sheets of the artwork, drawn by the game's own loaders and drawing routines into the
// model screen and enlarged 8 times:
//   docs/blocks.png   the 25 block pictures in game style (over a dark backdrop, so the
//                     transparent pixels show), in editor style with the editor's colours, and
//                     the steps of the fire and teleporter colour cycles;
//   docs/sprites.png  the 11 sprite frames facing right and left (when voltrim.dat exists).
// Usage: voltrim-contactsheet [DATA_DIR [OUT_DIR]], by default data and docs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "level/level.h"
#include "platform/pc/fonts.h"
#include "platform/pc/machine.h"
#include "platform/pc/screen_image.h"
#include "player/sbdr.h"
#include "video/graph.h"
#include "video/pal256.h"

namespace fs = std::filesystem;

namespace {

constexpr int ZOOM = 8;
constexpr int CELL = 10 * ZOOM;
constexpr int GAP = 12;          // between pictures
constexpr int LABEL = 20;        // height of a picture's letter above it
constexpr int HEADING = 28;      // height of a strip's title
constexpr int MARGIN = 16;
// A palette entry black in every mode set and never programmed by the game: the sheet's
// backdrop behind game-style drawing.
constexpr uint8_t BACKDROP = 250;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb PAPER{40, 40, 44};
constexpr Rgb INK{220, 220, 220};

class Sheet {
public:
    Sheet(int width, int height) {
        image_.width = width;
        image_.height = height;
        image_.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
        fill(0, 0, width, height, PAPER);
    }

    void fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++) put(i, j, c);
    }

    // Text in the 8 x 8 font, each font pixel `scale` image pixels.
    void text(int x, int y, const std::string& s, int scale) {
        for (size_t k = 0; k < s.size(); k++) {
            const uint8_t* glyph = platform::glyph8(static_cast<uint8_t>(s[k]));
            for (int row = 0; row < 8; row++)
                for (int col = 0; col < 8; col++)
                    if (glyph[row] & (0x80 >> col))
                        fill(x + (static_cast<int>(k) * 8 + col) * scale, y + row * scale, scale, scale, INK);
        }
    }

    // The 10 x 10 square of the model screen at (sx, sy), through the DAC as it stands, enlarged.
    void screen_cell(int x, int y, int sx, int sy) {
        const platform::Video& video = platform::pc().video;
        for (int row = 0; row < 10; row++)
            for (int col = 0; col < 10; col++) {
                const platform::Rgb6 c = video.dac(video.memory()[(sy + row) * 320 + sx + col]);
                fill(x + col * ZOOM, y + row * ZOOM, ZOOM, ZOOM,
                     {platform::widen6(c.r), platform::widen6(c.g), platform::widen6(c.b)});
            }
    }

    bool write(const fs::path& path) const { return platform::write_png(path.string(), image_); }

private:
    void put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        uint8_t* p = &image_.rgb[(static_cast<size_t>(y) * image_.width + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    platform::Image image_;
};

int column_x(int k) { return MARGIN + k * (CELL + GAP); }

// A fresh graphics screen with the game palette, cleared to the backdrop colour.
void game_screen() {
    initgraph();
    gamepal();
    setpaletteatt(BACKDROP, 10, 12, 18);
    std::memset(platform::pc().video.memory(), BACKDROP, 320 * 200);
}

void block_sheet(const fs::path& out) {
    const int strip = HEADING + LABEL + CELL + MARGIN;
    Sheet sheet(column_x(BLOCKTYPES) - GAP + MARGIN, MARGIN + 3 * strip);
    int y = MARGIN;

    const char* titles[] = {"game", "editor"};
    for (uint8_t edit = 0; edit < 2; edit++) {
        game_screen();
        if (edit) editpal();
        sheet.text(MARGIN, y, titles[edit], 2);
        for (uint8_t pic = 0; pic < BLOCKTYPES; pic++) {
            drawblock(pic, static_cast<int16_t>(10 * pic), 0, edit);
            sheet.text(column_x(pic) + CELL / 2 - 8, y + HEADING, std::string(1, char('a' + pic)), 2);
            sheet.screen_cell(column_x(pic), y + HEADING + LABEL, 10 * pic, 0);
        }
        y += strip;
    }

    // Fire and teleporter side by side, one pair per step of the colour cycles.
    game_screen();
    drawblock(FIRE, 0, 0, 0);
    drawblock(TELEPORT, 10, 0, 0);
    sheet.text(MARGIN, y, "colour cycles, step by step", 2);
    for (int step = 0; step < 5; step++) {
        sheet.text(column_x(2 * step) + CELL / 2 - 8, y + HEADING, std::to_string(step), 2);
        sheet.screen_cell(column_x(2 * step), y + HEADING + LABEL, 0, 0);
        sheet.screen_cell(column_x(2 * step + 1), y + HEADING + LABEL, 10, 0);
        burnfire();
        teleportlight();
    }

    if (!sheet.write(out)) std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
}

void sprite_sheet(const fs::path& out) {
    constexpr int FRAMES = 11;
    const int strip = HEADING + LABEL + CELL + MARGIN;
    Sheet sheet(column_x(FRAMES) - GAP + MARGIN, MARGIN + 2 * strip);
    game_screen();
    for (uint8_t frame = 0; frame < FRAMES; frame++) {
        sb.drawr(frame, static_cast<int16_t>(10 * frame), 0);
        sb.drawl(frame, static_cast<int16_t>(10 * frame), 10);
    }
    const char* titles[] = {"facing right", "facing left"};
    int y = MARGIN;
    for (int facing = 0; facing < 2; facing++) {
        sheet.text(MARGIN, y, titles[facing], 2);
        for (int frame = 0; frame < FRAMES; frame++) {
            const std::string label = std::to_string(frame);
            sheet.text(column_x(frame) + CELL / 2 - 8 * static_cast<int>(label.size()), y + HEADING, label, 2);
            sheet.screen_cell(column_x(frame), y + HEADING + LABEL, 10 * frame, 10 * facing);
        }
        y += strip;
    }
    if (!sheet.write(out)) std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path data = fs::absolute(argc > 1 ? argv[1] : "data");
    const fs::path docs = fs::absolute(argc > 2 ? argv[2] : "docs");
    if (!fs::exists(data / "blocks.dat")) {
        std::fprintf(stderr, "no blocks.dat in %s\n", data.string().c_str());
        return 1;
    }
    platform::MachineScope scope;
    // The loaders read from the current directory, as the game does.
    const fs::path previous = fs::current_path();
    fs::current_path(data);
    getblocks();
    const bool sprites = fs::exists("voltrim.dat");
    if (sprites) sb.getimages();
    fs::current_path(previous);

    fs::create_directories(docs);
    block_sheet(docs / "blocks.png");
    if (sprites) sprite_sheet(docs / "sprites.png");
    return 0;
}
