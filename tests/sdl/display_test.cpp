// What the window shows: the screen at 4:3 with black bars, drawn into the window's surface or by
// a renderer the user names, and drawn again only where the screen changed or when the window
// asks for it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/sdl/display.h"
#include "platform/pc/video.h"
#include "window_fixture.h"

namespace {

using platform::Machine;
using platform::Video;
using platform::sdl::Display;
using platform::sdl::DisplayOptions;

const DisplayOptions start_size{false, 2, false};  // 640 x 480

// Ten-pixel blocks in the default palette's colours 1 ... 6 by block row and column.
void draw_blocks(Machine& m) {
    m.set_mode(Video::graphics_mode);
    for (int y = 0; y < Video::height; ++y) {
        for (int x = 0; x < Video::width; ++x) {
            const int colour = 1 + (x / 10 + y / 10) % 6;
            m.video.memory()[y * Video::width + x] = static_cast<uint8_t>(colour);
        }
    }
    m.video.touch();
}

SDL_Color widened(Machine& m, uint8_t index) {
    const platform::Rgb6 c = m.video.dac(index);
    return {platform::widen6(c.r), platform::widen6(c.g), platform::widen6(c.b), 255};
}

class DisplayTest : public vtest::WindowTest {
protected:
    static SDL_Color pixel(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window());
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        Uint32 value = 0;
        std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        SDL_Color c{0, 0, 0, 255};
        SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
        return c;
    }
    static bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

    // Checks the centre of every block of draw_blocks against the palette, for a picture at
    // (px, py) of pw x ph, and the bars around it against black.
    void expect_blocks(const std::function<SDL_Color(int, int)>& at, int win_w, int win_h, int px,
                       int py, int pw, int ph) {
        for (int by = 0; by < 20; ++by) {
            for (int bx = 0; bx < 32; ++bx) {
                const int x = px + (bx * 10 + 5) * pw / Video::width;
                const int y = py + (by * 10 + 5) * ph / Video::height;
                const SDL_Color want = widened(machine(), static_cast<uint8_t>(1 + (bx + by) % 6));
                ASSERT_TRUE(same(at(x, y), want)) << "block " << bx << ", " << by;
            }
        }
        const SDL_Color black{0, 0, 0, 255};
        for (int y = 0; y < win_h; y += 7) {
            for (int x = 0; x < win_w; x += 7) {
                if (x < px || x >= px + pw || y < py || y >= py + ph) {
                    ASSERT_TRUE(same(at(x, y), black)) << "bar at " << x << ", " << y;
                }
            }
        }
    }
};

TEST_F(DisplayTest, TheSurfaceShowsTheScreenAtFourToThreeWithBlackBars) {
    Display display(start_size);
    EXPECT_STREQ(display.renderer_name(), "surface");
    SDL_SetWindowSize(window(), 800, 480);
    SDL_PumpEvents();
    draw_blocks(machine());
    display.show(machine().video, machine().console, false);
    expect_blocks(&DisplayTest::pixel, 800, 480, 80, 0, 640, 480);
}

TEST_F(DisplayTest, ANamedRendererShowsTheSamePictureInOneStepOrTwo) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    for (const bool integer : {false, true}) {
        Display display(DisplayOptions{false, 2, integer});
        EXPECT_STREQ(display.renderer_name(), "software");
        draw_blocks(machine());
        display.show(machine().video, machine().console, false);
        SDL_Renderer* r = SDL_GetRenderer(window());
        std::vector<Uint32> px(640 * 480);
        ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), 640 * 4), 0);
        const auto at = [&](int x, int y) {
            const Uint32 v = px[y * 640 + x];
            return SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8),
                             static_cast<Uint8>(v), 255};
        };
        // The whole multiple 640 x 400 is the final picture with --integer; 640 x 480 without.
        SCOPED_TRACE(integer ? "integer" : "filtered");
        expect_blocks(at, 640, 480, 0, integer ? 40 : 0, 640, integer ? 400 : 480);
    }
    unsetenv("SDL_RENDER_DRIVER");
}

TEST_F(DisplayTest, EachModeSwitchDrawsTheScreenAnew) {
    Display display(start_size);
    const SDL_Color black{0, 0, 0, 255};
    machine().set_mode(Video::text_mode);  // blank: black all over
    display.show(machine().video, machine().console, false);
    draw_blocks(machine());
    display.show(machine().video, machine().console, false);
    expect_blocks(&DisplayTest::pixel, 640, 480, 0, 0, 640, 480);
    machine().set_mode(Video::text_mode);  // the same blank text screen as at first
    display.show(machine().video, machine().console, false);
    for (int y = 0; y < 480; y += 5) {
        for (int x = 0; x < 640; x += 5) ASSERT_TRUE(same(pixel(x, y), black)) << x << ", " << y;
    }
}

struct RedrawCase {
    const char* what;
    void (*screen)(Machine&);  // the screen shown first
    std::function<void(Machine&)> change;
    bool cursor_on = false;  // the blink phase of the second show
    int first = 0, last = 0;  // the picture rows that must be drawn again; none when equal
};

void text_with_cursor(Machine& m) {
    m.set_mode(Video::text_mode);
    m.console.write("Are you sure you want to quit?");
    m.console.move_cursor(10, 5);
    m.console.set_cursor_visible(true);
}

// The default 640 x 480 window: a graphics row is 2.4 picture rows, a text row 1.2.
TEST_F(DisplayTest, OnlyWhatChangedIsDrawnAgain) {
    const RedrawCase cases[] = {
        {"nothing changed", draw_blocks, [](Machine&) {}, false, 0, 0},
        {"pixel rows 100 to 109", draw_blocks,
         [](Machine& m) {
             std::memset(m.video.memory() + 100 * Video::width, 15, 10 * Video::width);
         },
         false, 240, 264},
        {"a palette entry that only the top band shows",  // colours 1 ... 6 repeat, 7 is unused
         [](Machine& m) {
             draw_blocks(m);
             std::memset(m.video.memory(), 7, 10 * Video::width);
         },
         [](Machine& m) {
             m.video.out(0x3C8, 7);
             for (int i = 0; i < 3; ++i) m.video.out(0x3C9, 63);
         },
         false, 0, 24},
        {"the window uncovered", draw_blocks,
         [](Machine&) {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             e.window.windowID = SDL_GetWindowID(window());
             SDL_PushEvent(&e);
         },
         false, 0, 480},
        {"the text cursor's blink on row 5", text_with_cursor, [](Machine&) {}, true, 92, 95},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        Display display(start_size);
        c.screen(machine());
        display.show(machine().video, machine().console, false);
        SDL_Surface* s = SDL_GetWindowSurface(window());
        const SDL_Color marker{1, 2, 3, 255};
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, marker.r, marker.g, marker.b));
        c.change(machine());
        display.show(machine().video, machine().console, c.cursor_on);
        for (int y = 0; y < 480; ++y) {
            bool drawn = false;
            for (int x = 0; x < 640 && !drawn; x += 3) drawn = !same(pixel(x, y), marker);
            if (y >= c.first && y < c.last) {
                EXPECT_TRUE(drawn) << "row " << y << " is old";
            } else if (c.first == c.last || y < c.first - 3 || y >= c.last + 3) {
                EXPECT_FALSE(drawn) << "row " << y << " was drawn";
            }
        }
    }
}

}  // namespace

namespace {

// The window opens at the largest multiple of 320 x 240 the desktop leaves room for (960 x 720
// on the offscreen driver's 1024 x 768), where the 720 x 400 text screen is blown up: every lit
// pixel of every glyph has a pixel of the window centred on it that shows it lit.
TEST_F(DisplayTest, TheTextScreenLosesNoGlyphColumnAtTheOpeningSize) {
    Display display(DisplayOptions{});
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &desktop), 0);
    const platform::Size size = platform::default_window_size(desktop.w, desktop.h);
    int w = 0, h = 0;
    SDL_GetWindowSize(window(), &w, &h);
    ASSERT_EQ(w, size.w);
    ASSERT_EQ(h, size.h);

    machine().set_mode(Video::text_mode);
    for (int row = 0; row < Video::text_rows; ++row) {
        for (int col = 0; col < Video::text_cols; ++col) {
            machine().video.text(col, row) = {static_cast<uint8_t>(33 + (row * 80 + col) % 94), 0x0F};
        }
    }
    machine().video.touch();
    display.show(machine().video, machine().console, false);
    const platform::Image text = platform::render_screen(machine().video, machine().console, false);
    const platform::Rect p = platform::layout_for(w, h, text.width, text.height, false).picture;
    int lost = 0;
    for (int y = 0; y < text.height; ++y) {
        for (int x = 0; x < text.width; ++x) {
            if (text.rgb[(static_cast<std::size_t>(y) * text.width + x) * 3] == 0) continue;
            // The window pixels whose centres lie inside this pixel of the text screen.
            int brightest = 0;
            for (int oy = p.y + y * p.h / text.height; oy <= p.y + (y + 1) * p.h / text.height; ++oy) {
                for (int ox = p.x + x * p.w / text.width; ox <= p.x + (x + 1) * p.w / text.width; ++ox) {
                    const double cx = (ox - p.x + 0.5) * text.width / p.w;
                    const double cy = (oy - p.y + 0.5) * text.height / p.h;
                    if (cx < x || cx >= x + 1 || cy < y || cy >= y + 1 || ox >= w || oy >= h) continue;
                    brightest = std::max<int>(brightest, pixel(ox, oy).g);
                }
            }
            lost += brightest < 96;
        }
    }
    EXPECT_EQ(lost, 0) << "lit pixels of the text screen not shown, in a " << w << " x " << h
                       << " window";
}

// The text screen is drawn again only where cells or the cursor changed: after each change the
// window shows exactly the picture it shows when the same screen is drawn from scratch.
TEST_F(DisplayTest, AChangedTextScreenShowsWhatItShowsDrawnAnew) {
    const auto recolour = [](Machine& m, int row, uint8_t attr) {
        for (int col = 0; col < Video::text_cols; ++col) m.video.text(col, row).attr = attr;
    };
    struct Step {
        const char* what;
        std::function<void(Machine&)> change;
        bool cursor_on;
    };
    const Step steps[] = {
        {"the banner recoloured", [&](Machine& m) { recolour(m, 0, 0x0C); }, false},
        {"the cursor shown", [](Machine&) {}, true},
        {"the cursor moved to another row", [](Machine& m) { m.console.move_cursor(3, 12); }, true},
        {"a glyph changed and the cursor hidden",
         [](Machine& m) { m.video.text(5, 0).ch = 0xDB; }, false},
        {"the banner recoloured again", [&](Machine& m) { recolour(m, 0, 0x0E); }, false},
    };
    Display display(start_size);
    text_with_cursor(machine());
    display.show(machine().video, machine().console, false);
    SDL_Surface* s = SDL_GetWindowSurface(window());
    const auto picture = [&] {
        std::vector<SDL_Color> all;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) all.push_back(pixel(x, y));
        }
        return all;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(machine());
        display.show(machine().video, machine().console, step.cursor_on);
        const std::vector<SDL_Color> changed = picture();
        // Uncovered, the window is drawn from scratch.
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        e.window.windowID = SDL_GetWindowID(window());
        SDL_PushEvent(&e);
        display.show(machine().video, machine().console, step.cursor_on);
        const std::vector<SDL_Color> anew = picture();
        for (std::size_t i = 0; i < anew.size(); ++i) {
            ASSERT_TRUE(same(changed[i], anew[i])) << "pixel " << i % 640 << ", " << i / 640;
        }
    }
}

// Resized far past any screen (as a tool may do it), the window comes back to the largest size
// and is drawn there, without SDL asking for a surface larger than its sizes count.
TEST_F(DisplayTest, AWindowResizedBeyondTheLargestSizeIsBroughtBack) {
    Display display(start_size);
    draw_blocks(machine());
    SDL_SetWindowSize(window(), 32767, 32767);
    SDL_PumpEvents();
    display.show(machine().video, machine().console, false);
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSize(window(), &w, &h);
    EXPECT_LE(w, platform::largest_window);
    EXPECT_LE(h, platform::largest_window);
    machine().video.memory()[0] ^= 1;
    machine().video.touch();
    display.show(machine().video, machine().console, false);
    const platform::Rect p = platform::layout_for(w, h, 320, 200, false).picture;
    expect_blocks(&DisplayTest::pixel, w, h, p.x, p.y, p.w, p.h);
}

}  // namespace
