// Where the picture goes in the window or the page: kept at 4:3 with black bars, drawn sharp by
// scaling with nearest neighbour to a whole multiple first (the smallest one that is not smaller
// than the final size) and smoothly from there down to the final size, text screens and
// graphics screens alike; and where the pointer is on the 320 x 200 screen. Plain geometry,
// tested alone.
#pragma once

namespace platform {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Layout {
    int kx = 1, ky = 1;  // the whole multiple per axis, drawn with nearest neighbour
    Rect picture;        // where the picture lands in the drawable, bars around it
};

// `out_w` x `out_h`: the drawable in device pixels. `src_w` x `src_h`: the screen's own pixels
// (320 x 200 or 720 x 400), shown at 4:3. With `integer` the picture is exactly the whole
// multiple, the one that comes closest to 4:3.
Layout layout_for(int out_w, int out_h, int src_w, int src_h, bool integer);

struct Size {
    int w = 0, h = 0;
};

// No window grows beyond this many pixels either way: no screen is that large, and SDL could not
// count the bytes of a window surface much larger.
constexpr int largest_window = 8192;

// The size a window opens at when none is asked for: the largest multiple of 320 x 240 that fits
// a desktop of `desktop_w` x `desktop_h` (its usable part) with room to spare for the window's
// frame, at least 320 x 240. A whole multiple keeps every pixel of the 320-wide graphics screen
// equally wide, and from 960 x 720 up the 720-wide text screen is blown up, never squeezed.
Size default_window_size(int desktop_w, int desktop_h);

struct Point {
    int x = 0, y = 0;
};

// A place in the drawable (device pixels) as a pixel of the 320 x 200 screen: bars excluded,
// clamped to the picture.
Point pointer_to_screen(const Layout& layout, double out_x, double out_y);

// Whether a place in the drawable lies on the picture (not on a bar).
bool on_picture(const Layout& layout, double out_x, double out_y);

}  // namespace platform
