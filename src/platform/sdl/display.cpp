#include "platform/sdl/display.h"

#include <stdexcept>
#include <string>

namespace platform::sdl {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

Display::VideoSubsystem::VideoSubsystem() {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Switching away from a fullscreen window leaves it where it is.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail("cannot start the video");
    }
}

Display::VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

Display::Display(const DisplayOptions& options) : integer_(options.integer) {
    const int w = options.scale > 0 ? 320 * options.scale : 640;
    const int h = options.scale > 0 ? 240 * options.scale : 480;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_.reset(SDL_CreateWindow("Voltrim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   flags));
    if (!window_) {
        fail("cannot open the window");
    }
    SDL_SetWindowMinimumSize(window_.get(), 320, 240);
    // Keys are read as keys: no text input, so no input method pops up over the game.
    SDL_StopTextInput();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                           SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!renderer_) {
        fail("cannot draw in the window");
    }
}

void Display::output_size(int& w, int& h) const {
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) {
        SDL_GetWindowSize(window_.get(), &w, &h);
    }
}

Layout Display::layout(int src_w, int src_h) const {
    int w = 0, h = 0;
    output_size(w, h);
    return layout_for(w, h, src_w, src_h, integer_);
}

void Display::to_drawable(int window_x, int window_y, double& out_x, double& out_y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    output_size(dw, dh);
    out_x = ww > 0 ? (window_x + 0.5) * dw / ww : window_x;
    out_y = wh > 0 ? (window_y + 0.5) * dh / wh : window_y;
}

Display::Texture& Display::sized(Texture& texture, int w, int h, int access, SDL_ScaleMode scale) {
    int tw = 0, th = 0;
    if (texture && SDL_QueryTexture(texture.get(), nullptr, nullptr, &tw, &th) == 0 && tw == w &&
        th == h) {
        return texture;
    }
    const Uint32 format = access == SDL_TEXTUREACCESS_STREAMING ? SDL_PIXELFORMAT_RGB24
                                                                : SDL_PIXELFORMAT_RGB888;
    texture.reset(SDL_CreateTexture(renderer_.get(), format, access, w, h));
    if (!texture) {
        fail("cannot make a texture");
    }
    SDL_SetTextureScaleMode(texture.get(), scale);
    return texture;
}

void Display::show(const Image& image) {
    SDL_Renderer* r = renderer_.get();
    SDL_Texture* source = sized(source_, image.width, image.height, SDL_TEXTUREACCESS_STREAMING,
                                SDL_ScaleModeNearest)
                              .get();
    SDL_UpdateTexture(source, nullptr, image.rgb.data(), image.width * 3);

    const Layout l = layout(image.width, image.height);
    // Already the final size with whole multiples: the second step changes nothing.
    SDL_Texture* scaled = sized(scaled_, image.width * l.kx, image.height * l.ky,
                                SDL_TEXTUREACCESS_TARGET,
                                integer_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear)
                              .get();
    SDL_SetRenderTarget(r, scaled);
    SDL_RenderCopy(r, source, nullptr, nullptr);
    SDL_SetRenderTarget(r, nullptr);

    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const SDL_Rect dest{l.picture.x, l.picture.y, l.picture.w, l.picture.h};
    SDL_RenderCopy(r, scaled, nullptr, &dest);
    SDL_RenderPresent(r);
}

void Display::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Display::show_host_cursor(bool shown) {
    if (shown != cursor_shown_) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        cursor_shown_ = shown;
    }
}

}  // namespace platform::sdl
