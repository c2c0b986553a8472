#include "platform/sdl/display.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::sdl {

namespace {

constexpr const char* title = "Voltrim";

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

bool drawable_as_pixels(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

uint32_t pixel(const SDL_PixelFormat* f, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t{r} << f->Rshift) | (uint32_t{g} << f->Gshift) | (uint32_t{b} << f->Bshift) |
           f->Amask;
}

}  // namespace

Display::VideoSubsystem::VideoSubsystem() {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window's surface is the system's own, drawn on by the processor (ours, or SDL's software
    // renderer): SDL would otherwise start a graphics driver to back it with a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Switching away from a fullscreen window leaves it where it is.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail("cannot start the video");
    }
    // With no display to open a window on, SDL falls back to a driver that shows nothing: the
    // game would run unseen until it is killed. Asked for by name (the tests), such a driver is
    // meant.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!SDL_getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw platform::NoDisplay();
    }
}

Display::VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

Display::Display(const DisplayOptions& options, Size opening) : integer_(options.integer) {
    Size size{320 * options.scale, 240 * options.scale};
    if (options.scale <= 0 && opening.w > 0 && opening.h > 0) {
        size = {std::clamp(opening.w, 320, largest_window), std::clamp(opening.h, 240, largest_window)};
    } else if (options.scale <= 0) {
        SDL_Rect desktop{0, 0, 640 + 48, 480 + 48};
        SDL_GetDisplayUsableBounds(0, &desktop);
        size = default_window_size(desktop.w, desktop.h);
    }
    const int w = size.w, h = size.h;
    windowed_ = size;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   flags));
    if (!window_) {
        fail("cannot open the window");
    }
    window_id_ = SDL_GetWindowID(window_.get());
    if (options.fullscreen) {
        fill_desktop();
    }
    SDL_SetWindowMinimumSize(window_.get(), 320, 240);
    SDL_SetWindowMaximumSize(window_.get(), largest_window, largest_window);
    // Keys are read as keys: no text input, so no input method pops up over the game.
    SDL_StopTextInput();
    SDL_AddEventWatch(&Display::watch, this);
    if (!use_surface()) {
        open_renderer();
    }
}

Display::~Display() { SDL_DelEventWatch(&Display::watch, this); }

// Sees every event as it is queued, so the picture is drawn anew whenever the window needs it,
// however the backend goes through its events.
int Display::watch(void* self, SDL_Event* event) {
    auto* display = static_cast<Display*>(self);
    switch (event->type) {
    case SDL_WINDOWEVENT:
        if (event->window.windowID != display->window_id_) {
            break;
        }
        switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            display->repaint_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        display->textures_lost_ = true;
        display->repaint_ = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
        display->repaint_ = true;
        break;
    default:
        break;
    }
    return 0;
}

bool Display::use_surface() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        return false;
    }
#if SDL_VERSION_ATLEAST(2, 26, 0)
    // High DPI: the surface has the window's size, only a renderer reaches every pixel.
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    SDL_GetWindowSizeInPixels(window_.get(), &pw, &ph);
    if (pw != w || ph != h) {
        return false;
    }
#endif
    const SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    return surface && drawable_as_pixels(surface);
}

void Display::open_renderer() {
    // The first renderer that draws into textures, or the one SDL_RENDER_DRIVER names: asking for
    // an accelerated one would pass over a named software renderer and start a graphics driver.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                           SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!renderer_) {
        fail("cannot draw in the window");
    }
}

const char* Display::renderer_name() const {
    SDL_RendererInfo info{};
    if (!renderer_) {
        return "surface";
    }
    return SDL_GetRendererInfo(renderer_.get(), &info) == 0 ? info.name : "";
}

void Display::output_size(int& w, int& h) const {
    // The window's surface has the window's size.
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 ||
        h <= 0) {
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

bool Display::changed_rows(const Image& image, bool anew) {
    const std::size_t row = static_cast<std::size_t>(image.width) * 3;
    if (anew || image.width != shown_.width || image.height != shown_.height) {
        shown_ = image;
        changed_.assign(static_cast<std::size_t>(image.height), 1);
        return true;
    }
    bool any = false;
    for (int y = 0; y < image.height; ++y) {
        const std::size_t at = y * row;
        changed_[y] = std::memcmp(&image.rgb[at], &shown_.rgb[at], row) != 0;
        if (changed_[y]) {
            std::memcpy(&shown_.rgb[at], &image.rgb[at], row);
            any = true;
        }
    }
    return any;
}

// A window manager may ignore the largest size, and a tool can resize the window to 32767 x
// 32767: SDL would then ask for a surface of more bytes than its sizes count. Such a window is
// brought back to the largest size and shown once it has it.
bool Display::within_largest_size() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (w <= largest_window && h <= largest_window) {
        return true;
    }
    SDL_SetWindowSize(window_.get(), std::min(w, largest_window), std::min(h, largest_window));
    repaint_ = true;
    return false;
}

void Display::show(const Video& video, const Console& console, bool cursor_on) {
    if (!within_largest_size()) {
        return;
    }
    if (!renderer_) {
        if (video.mode() == Video::graphics_mode) {
            show_frame_on_surface(video);
        } else {
            show_text_on_surface(video, console, cursor_on);
        }
        return;
    }
    show_on_renderer(render_screen(video, console, cursor_on));
}

SDL_Surface* Display::surface_for(int src_w, int src_h, bool& anew) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface || !drawable_as_pixels(surface)) {
        return nullptr;
    }
    anew = repaint_.exchange(false);
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_ ||
        src_w != src_w_ || src_h != src_h_) {
        surface_ = surface;
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        src_w_ = src_w;
        src_h_ = src_h;
        const Layout l = layout_for(surface->w, surface->h, src_w, src_h, integer_);
        scaler_.configure(src_w, src_h, l, surface->w, surface->h);
        visible_.x = std::max(l.picture.x, 0);
        visible_.w = std::min(l.picture.x + l.picture.w, surface->w) - visible_.x;
        anew = true;
    }
    return surface;
}

// The graphics screen straight from video memory and the DAC: a row is converted and drawn again
// when its pixels changed or when it shows a DAC entry that changed, as the colour cycles do.
void Display::show_frame_on_surface(const Video& video) {
    bool anew = false;
    SDL_Surface* surface = surface_for(Video::width, Video::height, anew);
    if (!surface) {
        return;
    }
    std::bitset<256> recoloured;
    for (int i = 0; i < 256; ++i) {
        const Rgb6 c = video.dac(static_cast<uint8_t>(i));
        const uint32_t px = pixel(surface->format, widen6(c.r), widen6(c.g), widen6(c.b));
        if (px != colours_[i]) {
            colours_[i] = px;
            recoloured.set(i);
        }
    }
    bool any = false;
    for (int y = 0; y < Video::height; ++y) {
        const uint8_t* in = video.memory() + y * Video::width;
        uint8_t* kept = &frame_[static_cast<std::size_t>(y) * Video::width];
        if (anew || std::memcmp(in, kept, Video::width) != 0) {
            std::memcpy(kept, in, Video::width);
            used_[y].reset();
            for (int x = 0; x < Video::width; ++x) used_[y].set(in[x]);
        } else if ((used_[y] & recoloured).none()) {
            continue;
        }
        uint32_t* out = scaler_.row(y);
        for (int x = 0; x < Video::width; ++x) out[x] = colours_[in[x]];
        any = true;
    }
    if (any) {
        draw_on_surface(surface, anew);
    }
}

// The text screen cell by cell: a text row is drawn again when one of its cells changed or the
// cursor came onto it, left it or blinked (the intro recolours its banner eight times a second),
// and of it only the picture rows that came out different are converted and scaled.
void Display::show_text_on_surface(const Video& video, const Console& console, bool cursor_on) {
    bool anew = false;
    SDL_Surface* surface = surface_for(text_width, text_height, anew);
    if (!surface) {
        return;
    }
    const bool cursor = cursor_on && console.cursor_visible();
    const int cursor_col = cursor ? console.cursor_col() : 0;
    const int cursor_row = cursor ? console.cursor_row() : 0;
    const bool cursor_moved = cursor_col != text_cursor_col_ || cursor_row != text_cursor_row_;
    bool any = false;
    for (int row = 0; row < Video::text_rows; ++row) {
        bool changed = anew ||
                       (cursor_moved && (row + 1 == cursor_row || row + 1 == text_cursor_row_));
        TextCell* kept = &text_[static_cast<std::size_t>(row) * Video::text_cols];
        for (int col = 0; col < Video::text_cols; ++col) {
            const TextCell& cell = video.text(col, row);
            if (cell.ch != kept[col].ch || cell.attr != kept[col].attr) {
                kept[col] = cell;
                changed = true;
            }
        }
        if (!changed) continue;
        render_text_row(video, console, cursor_on, row, text_row_rgb_.data());
        for (int y = 0; y < text_cell_height; ++y) {
            const uint8_t* in = &text_row_rgb_[static_cast<std::size_t>(y) * text_width * 3];
            const int at = row * text_cell_height + y;
            uint8_t* kept_row = &text_rgb_[static_cast<std::size_t>(at) * text_width * 3];
            if (!anew && std::memcmp(in, kept_row, std::size_t{text_width} * 3) == 0) continue;
            std::memcpy(kept_row, in, std::size_t{text_width} * 3);
            uint32_t* out = scaler_.row(at);
            for (int x = 0; x < text_width; ++x, in += 3) {
                out[x] = pixel(surface->format, in[0], in[1], in[2]);
            }
            any = true;
        }
    }
    text_cursor_col_ = cursor_col;
    text_cursor_row_ = cursor_row;
    if (any) {
        draw_on_surface(surface, anew);
    }
}

void Display::draw_on_surface(SDL_Surface* surface, bool anew) {
    if (anew) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const std::vector<RowSpan> spans = scaler_.draw(static_cast<uint8_t*>(surface->pixels),
                                                    surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    if (anew) {
        SDL_UpdateWindowSurface(window_.get());
        return;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(spans.size());
    for (const RowSpan& s : spans) {
        rects.push_back({visible_.x, s.first, visible_.w, s.last - s.first});
    }
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size()));
    }
}

void Display::show_on_renderer(const Image& image) {
    if (textures_lost_.exchange(false)) {
        source_.reset();
        scaled_.reset();
        repaint_ = true;
    }
    if (!changed_rows(image, repaint_.exchange(false))) {
        return;
    }
    SDL_Renderer* r = renderer_.get();
    SDL_Texture* source = sized(source_, image.width, image.height, SDL_TEXTUREACCESS_STREAMING,
                                SDL_ScaleModeNearest)
                              .get();
    // The rows from the first changed one to the last.
    const auto first = std::find(changed_.begin(), changed_.end(), 1) - changed_.begin();
    const auto last = changed_.rend() - std::find(changed_.rbegin(), changed_.rend(), 1);
    const SDL_Rect rows{0, static_cast<int>(first), image.width, static_cast<int>(last - first)};
    const int pitch = image.width * 3;
    SDL_UpdateTexture(source, &rows, &image.rgb[static_cast<std::size_t>(first) * pitch], pitch);

    const Layout l = layout(image.width, image.height);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    const SDL_Rect dest{l.picture.x, l.picture.y, l.picture.w, l.picture.h};
    if (image.width * l.kx == l.picture.w && image.height * l.ky == l.picture.h) {
        // Already the final size with whole multiples: one step.
        SDL_RenderClear(r);
        SDL_RenderCopy(r, source, nullptr, &dest);
    } else {
        SDL_Texture* scaled = sized(scaled_, image.width * l.kx, image.height * l.ky,
                                    SDL_TEXTUREACCESS_TARGET,
                                    integer_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear)
                                  .get();
        SDL_SetRenderTarget(r, scaled);
        SDL_RenderCopy(r, source, nullptr, nullptr);
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, scaled, nullptr, &dest);
    }
    SDL_RenderPresent(r);
}

bool Display::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Size Display::windowed_size() const {
    if (fullscreen()) return windowed_;
    Size now;
    SDL_GetWindowSize(window_.get(), &now.w, &now.h);
    return now;
}

// Without a window manager nobody acts on the request for fullscreen: SDL takes the window for
// desktop-sized while the window itself keeps its size, and the picture is cut. So the window is
// first given the desktop's place and size itself, which a window manager then makes fullscreen,
// and gets its own size back when it leaves fullscreen.
void Display::toggle_fullscreen() {
    if (fullscreen()) {
        SDL_SetWindowFullscreen(window_.get(), 0);
        SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    windowed_ = windowed_size();
    fill_desktop();
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Display::fill_desktop() {
    SDL_Rect desktop{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_.get()), 0), &desktop) != 0) {
        return;
    }
    SDL_SetWindowPosition(window_.get(), desktop.x, desktop.y);
    SDL_SetWindowSize(window_.get(), desktop.w, desktop.h);
}

void Display::set_title(const std::string& note) {
    SDL_SetWindowTitle(window_.get(), note.empty() ? title : (std::string(title) + ": " + note).c_str());
}

void Display::show_host_cursor(bool shown) {
    if (shown != cursor_shown_) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        cursor_shown_ = shown;
    }
}

}  // namespace platform::sdl
