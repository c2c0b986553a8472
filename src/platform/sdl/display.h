// The window and what it shows: the screen's picture at 4:3 with black bars, nearest neighbour to
// the largest whole multiple that fits (a render target) and smoothly from there to the final
// size, so pixels stay sharp and even at any window size. No vsync: presenting never waits for
// the display, which would stretch the game's frames. Needs SDL's video subsystem, which it
// starts and stops itself.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/screen_image.h"
#include "platform/sdl/viewport.h"

namespace platform::sdl {

struct DisplayOptions {
    bool fullscreen = false;
    int scale = 0;  // initial size as a multiple of 320 x 240; 0 for 640 x 480
    bool integer = false;
};

class Display {
public:
    // Throws std::runtime_error with SDL's message when there is no window to be had.
    explicit Display(const DisplayOptions& options);
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void show(const Image& image);
    void toggle_fullscreen();

    // Where a picture of that size lands in the drawable as it is now.
    Layout layout(int src_w, int src_h) const;
    // A point of the window (as SDL reports the pointer) in drawable pixels: they differ on a
    // high-DPI screen.
    void to_drawable(int window_x, int window_y, double& out_x, double& out_y) const;
    void show_host_cursor(bool shown);

private:
    struct Deleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    using Texture = std::unique_ptr<SDL_Texture, Deleter>;

    void output_size(int& w, int& h) const;
    // The texture, made anew when its size must change.
    Texture& sized(Texture& texture, int w, int h, int access, SDL_ScaleMode scale);

    // In the order they are made, so they go in the reverse one: the textures before their
    // renderer, the window before the video subsystem.
    struct VideoSubsystem {
        VideoSubsystem();
        ~VideoSubsystem();
    } video_;
    bool integer_;
    std::unique_ptr<SDL_Window, Deleter> window_;
    std::unique_ptr<SDL_Renderer, Deleter> renderer_;
    Texture source_, scaled_;
    bool cursor_shown_ = true;
};

}  // namespace platform::sdl
