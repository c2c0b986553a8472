// The page's picture: the PC's screen drawn in the canvas the page hands the program
// (Module.canvas, web/app.js) at a whole multiple with nearest neighbour, and the canvas shown at
// the size of the picture at 4:3 in the element holding it, which the browser scales smoothly the
// last fraction of a pixel, as the window does (the layout is viewport.h's).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/viewport.h"
#include "platform/pc/console.h"
#include "platform/pc/screen_image.h"
#include "platform/pc/video.h"

namespace platform::web {

// The page's canvas as a target of emscripten's html5 calls, once a Display has found it.
inline constexpr const char* canvas_target = "!canvas";

class Display {
public:
    Display();

    // Shows the PC's screen as the adapter shows it; `cursor_on`: the text cursor (when the
    // console shows it) in this blink phase. A picture the canvas shows already, at the same
    // size, is not drawn again.
    void show(const Video& video, const Console& console, bool cursor_on);
    // A place on the canvas (CSS pixels from its top-left corner) as a pixel of the screen.
    Point to_screen(double x, double y) const;

private:
    struct Shown {
        Image picture;
        int canvas_w = 0, canvas_h = 0;
        double css_w = 0, css_h = 0;
        bool operator==(const Shown&) const = default;
    };

    std::vector<uint8_t> rgba_;
    Shown shown_;  // what the canvas shows
};

}  // namespace platform::web
