// The game palette and the fire and teleporter colour cycles, which live only in the DAC.
#include <iterator>

#include "level/level.h"
#include "video/pal256.h"

namespace {

struct PaletteEntry {
    uint8_t index;
    RGBUnit colour;
};

// In the order the entries are programmed.
constexpr PaletteEntry gamecolours[] = {
    {1, {6, 20, 6}},     {2, {40, 23, 0}},    {3, {40, 0, 0}},     {4, {30, 0, 0}},
    {5, {0, 20, 30}},    {6, {0, 15, 25}},    {7, {40, 40, 40}},   {8, {30, 30, 30}},
    {9, {20, 20, 20}},   {10, {32, 32, 63}},  {97, {0, 0, 0}},     {98, {20, 20, 30}},
    {99, {10, 10, 20}},  {100, {20, 20, 20}}, {101, {15, 15, 15}}, {102, {32, 0, 0}},
    {103, {32, 0, 32}},  {104, {0, 32, 63}},  {105, {45, 45, 45}}, {106, {63, 63, 0}},
    {107, {0, 0, 63}},   {108, {0, 63, 0}},   {109, {60, 60, 0}},  {110, {60, 45, 0}},
    {111, {60, 30, 0}},  {112, {60, 15, 0}},  {113, {60, 0, 0}},   {114, {0, 0, 0}},
    {115, {0, 0, 10}},   {116, {0, 0, 20}},   {117, {0, 0, 30}},   {118, {0, 0, 40}},
    {119, {0, 0, 0}},    {120, {0, 0, 0}},    {121, {0, 0, 0}},    {90, {63, 20, 20}},
};

// Black in the game palette and left alone by the colour cycling: drawn in these, a block shows
// in the editor only.
constexpr PaletteEntry editcolours[] = {
    {114, {15, 15, 15}}, {119, {63, 63, 0}}, {120, {0, 0, 63}}, {121, {0, 63, 0}},
};

void program(const PaletteEntry* first, const PaletteEntry* last) {
    for (const PaletteEntry* e = first; e != last; e++)
        setpaletteatt(e->index, e->colour.red, e->colour.green, e->colour.blue);
}

}  // namespace

void gamepal() { program(std::begin(gamecolours), std::end(gamecolours)); }

void editpal() { program(std::begin(editcolours), std::end(editcolours)); }

void burnfire() {
    RGBUnit firecolor[6];
    for (int i = 0; i < 5; i++)
        getpaletteatt(static_cast<uint8_t>(109 + i), &firecolor[i].red, &firecolor[i].green,
                      &firecolor[i].blue);
    firecolor[5] = firecolor[0];
    for (int i = 0; i < 5; i++) firecolor[i] = firecolor[i + 1];
    for (int i = 0; i < 5; i++)
        setpaletteatt(static_cast<uint8_t>(109 + i), firecolor[i].red, firecolor[i].green,
                      firecolor[i].blue);
}

void teleportlight() {
    RGBUnit tlc[5];
    for (int i = 0; i < 4; i++)
        getpaletteatt(static_cast<uint8_t>(115 + i), &tlc[i].red, &tlc[i].green, &tlc[i].blue);
    tlc[4] = tlc[3];
    for (int i = 3; i >= 1; i--) tlc[i] = tlc[i - 1];
    tlc[0] = tlc[4];
    for (int i = 0; i < 4; i++)
        setpaletteatt(static_cast<uint8_t>(115 + i), tlc[i].red, tlc[i].green, tlc[i].blue);
}
