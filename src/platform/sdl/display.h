// The window and what it shows: the screen's picture at 4:3 with black bars, nearest neighbour to
// a whole multiple and smoothly from there to the final size (viewport.h), so pixels stay
// sharp and even at any window size. Of a changed picture only the changed rows are converted and
// sent (the live backend does not ask for a picture equal to the one shown).
//
// Two ways to show it. Normally the processor scales the picture into the window's own surface
// (scaler.h): no graphics driver is started, so the first picture is up quickly, and a machine
// without a GPU (a software OpenGL, a virtual display) pays for a few rows a frame instead of a
// rasteriser's full frame. Where the window has more pixels than its size says (high DPI), or
// when the user names a renderer (SDL_RENDER_DRIVER), a renderer draws it: nearest neighbour to
// a whole-multiple render target, then filtered to the final size, one step when that is already
// the final size. No vsync: presenting never waits for the display, which would stretch the
// game's frames. Needs SDL's video subsystem, which it starts and stops itself.
#pragma once
#include <SDL.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/screen_image.h"
#include "platform/pc/video.h"
#include "platform/host/open_live_backend.h"
#include "platform/sdl/scaler.h"
#include "platform/host/viewport.h"

namespace platform::sdl {

struct DisplayOptions {
    bool fullscreen = false;
    int scale = 0;  // initial size as a multiple of 320 x 240; 0 for the desktop's default_window_size
    bool integer = false;
};

class Display {
public:
    // Throws std::runtime_error with SDL's message when there is no window to be had.
    // `opening`: the size to open at when no scale is given (the last run's; 0 x 0 for none).
    explicit Display(const DisplayOptions& options, Size opening = {});
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Shows the PC's screen as the adapter shows it; `cursor_on`: the text cursor (when the
    // console shows it) in this blink phase. A screen equal to the one shown sends nothing.
    void show(const Video& video, const Console& console, bool cursor_on);
    void toggle_fullscreen();
    bool fullscreen() const;
    // The window's size when it is not fullscreen (the size it had before, while it is).
    Size windowed_size() const;

    // Where a picture of that size lands in the drawable as it is now.
    Layout layout(int src_w, int src_h) const;
    // A point of the window (as SDL reports the pointer) in drawable pixels: they differ on a
    // high-DPI screen.
    void to_drawable(int window_x, int window_y, double& out_x, double& out_y) const;
    void show_host_cursor(bool shown);
    // The window's title: the game's name, and after it `note` when there is one.
    void set_title(const std::string& note);
    // How the picture is drawn: "surface", or the name of SDL's renderer.
    const char* renderer_name() const;

private:
    struct Deleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    using Texture = std::unique_ptr<SDL_Texture, Deleter>;

    static int watch(void* self, SDL_Event* event);
    // Gives the window the place and size of the desktop it is on.
    void fill_desktop();
    bool within_largest_size();
    bool use_surface();
    void open_renderer();
    void output_size(int& w, int& h) const;
    // Marks the rows of `image` that differ from the picture shown, or all of them when it is to
    // be drawn anew, and keeps it as the picture shown; false when nothing is to be drawn.
    bool changed_rows(const Image& image, bool anew);
    // The window's surface, set up for a picture of src_w x src_h; `anew` when all of it is to
    // be drawn. Null when there is none to draw on.
    SDL_Surface* surface_for(int src_w, int src_h, bool& anew);
    void show_frame_on_surface(const Video& video);
    void show_text_on_surface(const Video& video, const Console& console, bool cursor_on);
    // Draws the rows written to the scaler since the last time and sends them to the window.
    void draw_on_surface(SDL_Surface* surface, bool anew);
    void show_on_renderer(const Image& image);
    // The texture, made anew when its size must change.
    Texture& sized(Texture& texture, int w, int h, int access, SDL_ScaleMode scale);

    // In the order they are made, so they go in the reverse one: the textures before their
    // renderer, the window before the video subsystem.
    struct VideoSubsystem {
        VideoSubsystem();
        ~VideoSubsystem();
    } video_;
    bool integer_;
    Size windowed_;  // the window's size before it went fullscreen
    std::unique_ptr<SDL_Window, Deleter> window_;
    std::unique_ptr<SDL_Renderer, Deleter> renderer_;
    Texture source_, scaled_;
    bool cursor_shown_ = true;

    // Set by the event watch when the window must be drawn again from scratch (uncovered,
    // resized, the renderer's textures lost).
    std::atomic<bool> repaint_{true};
    std::atomic<bool> textures_lost_{false};  // the renderer's device was reset
    Uint32 window_id_ = 0;
    // The picture last shown on the renderer.
    Image shown_;
    std::vector<uint8_t> changed_;  // per row of shown_: differs from the picture before

    // The surface's way.
    SDL_Surface* surface_ = nullptr;  // the one drawn on; SDL makes a new one when the size changes
    int surface_w_ = 0, surface_h_ = 0;
    int src_w_ = 0, src_h_ = 0;  // the picture's own size: 320 x 200 or 720 x 400
    Rect visible_;  // the part of the picture inside the window
    Scaler scaler_;
    // The graphics screen as last drawn: video memory, the colours of the DAC's entries as the
    // surface's pixels, and which entries each row shows.
    std::vector<uint8_t> frame_ = std::vector<uint8_t>(Video::width * Video::height);
    std::array<uint32_t, 256> colours_{};
    std::vector<std::bitset<256>> used_ = std::vector<std::bitset<256>>(Video::height);
    // The text screen as last drawn: its cells, where the cursor was drawn (0 for nowhere), its
    // picture, and one text row's picture on its way there.
    std::vector<TextCell> text_ = std::vector<TextCell>(Video::text_cols * Video::text_rows);
    int text_cursor_col_ = 0, text_cursor_row_ = 0;
    std::vector<uint8_t> text_rgb_ = std::vector<uint8_t>(std::size_t{text_width} * text_height * 3);
    std::vector<uint8_t> text_row_rgb_ =
        std::vector<uint8_t>(std::size_t{text_width} * text_cell_height * 3);
};

}  // namespace platform::sdl
