// The renderer's frame: where it is drawn (the window's back buffer, or a
// kept off-screen copy when frames are kept for screenshots), the port
// letterboxed into the window, showing the frame and saving it as PNG.
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/files.h"
#include "runtime/sdl_renderer.h"
#include "runtime/sdl_renderer_parts.h"

namespace rt {

namespace {

// SDL_image writes through an SDL_RWops; this one collects the bytes.
bool encode_png(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(r->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

using GlGetString = const GLubyte* (*)(GLenum);

// glFinish for a GL driver that draws on the processor, glFlush for one that
// draws on a graphics card, nothing for SDL's own software renderer.
void (*gl_driver_wait(SDL_Renderer* r))() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return nullptr;
    const auto get_string = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
    const std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
    const bool on_processor = renderer.find("llvmpipe") != std::string::npos ||
                              renderer.find("softpipe") != std::string::npos ||
                              renderer.find("Software Rasterizer") != std::string::npos;
    return reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress(on_processor ? "glFinish" : "glFlush"));
}

}  // namespace

// The window's size in output pixels. SDL answers with the size of the bound
// target, so it is asked only while the window's own back buffer is bound.
void SdlRenderer::measure_window() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w < 1 || h < 1) w = h = 1;
    if (w == frame_w_ && h == frame_h_) return;
    frame_w_ = w, frame_h_ = h;
    layout_port();
}

// The kept copy follows the window's size, so a screenshot has the window's pixels.
void SdlRenderer::ensure_kept_frame() {
    if (kept_frame_ && kept_w_ == frame_w_ && kept_h_ == frame_h_) return;
    if (kept_frame_) SDL_DestroyTexture(kept_frame_);
    kept_frame_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frame_w_, frame_h_);
    if (kept_frame_) SDL_SetTextureBlendMode(kept_frame_, SDL_BLENDMODE_NONE);
    kept_w_ = frame_w_, kept_h_ = frame_h_;
}

// Frames go straight to the window's back buffer; only when frames are kept
// for screenshots do they go to an off-screen copy first.
void SdlRenderer::bind_frame_target() {
    SDL_SetRenderTarget(r_, nullptr);
    measure_window();
    if (!keep_frames_) return;
    ensure_kept_frame();
    SDL_SetRenderTarget(r_, kept_frame_);
}

SdlRenderer::Letterbox SdlRenderer::fit(int out_w, int out_h) const {
    Letterbox box;
    if (out_w < 1 || out_h < 1) return box;
    box.scale = std::min(static_cast<double>(out_w) / port_w_, static_cast<double>(out_h) / port_h_);
    box.x = std::floor((out_w - std::round(port_w_ * box.scale)) / 2);
    box.y = std::floor((out_h - std::round(port_h_ * box.scale)) / 2);
    return box;
}

void SdlRenderer::layout_port() {
    if (frame_w_ < 1 || frame_h_ < 1) return;
    const Letterbox box = fit(frame_w_, frame_h_);
    scale_ = box.scale, off_x_ = box.x, off_y_ = box.y;
}

void SdlRenderer::set_port(int w, int h) {
    port_w_ = std::max(1, w), port_h_ = std::max(1, h);
    layout_port();
}

// The frame is cleared once, to the room's colour; only the letterbox bars
// (if the window's shape leaves any) are filled black over it.
void SdlRenderer::begin_frame(Color clear) {
    flush();
    stats_ = RenderStats{};
    bind_frame_target();
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(r_);
    const SDL_Rect port{static_cast<int>(off_x_), static_cast<int>(off_y_),
                        static_cast<int>(std::round(port_w_ * scale_)), static_cast<int>(std::round(port_h_ * scale_))};
    fill_bars(port);
    SDL_RenderSetClipRect(r_, &port);
    set_screen_space();
    frame_drawn_ = true;
    presented_ = false;
}

void SdlRenderer::fill_bars(const SDL_Rect& port) {
    const SDL_Rect bars[4] = {{0, 0, frame_w_, port.y},
                              {0, port.y + port.h, frame_w_, frame_h_ - port.y - port.h},
                              {0, port.y, port.x, port.h},
                              {port.x + port.w, port.y, frame_w_ - port.x - port.w, port.h}};
    SDL_Rect shown[4];
    int n = 0;
    for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) shown[n++] = b;
    if (n == 0) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderFillRects(r_, shown, n);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::set_world_view(double vx, double vy, double vw, double vh) {
    if (!finite({vx, vy, vw, vh}) || vw <= 0 || vh <= 0) return set_screen_space();
    xf_.sx = scale_ * port_w_ / vw;
    xf_.sy = scale_ * port_h_ / vh;
    xf_.tx = off_x_ - vx * xf_.sx;
    xf_.ty = off_y_ - vy * xf_.sy;
    xf_.vx = vx, xf_.vy = vy, xf_.vw = vw, xf_.vh = vh;
}

void SdlRenderer::set_screen_space() {
    xf_ = Transform{scale_, scale_, off_x_, off_y_, 0, 0, double(port_w_), double(port_h_)};
}

void SdlRenderer::show() {
    flush();
    last_stats_ = stats_;
    if (keep_frames_ && kept_frame_) {
        SDL_SetRenderTarget(r_, nullptr);
        SDL_RenderCopy(r_, kept_frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(r_);
    hand_frame_to_driver();
    presented_ = true;
    upload_some();
}

// Presenting does not always finish the drawing. Where a window has no screen
// behind it (the offscreen video driver's surfaces), swapping is a no-op, and
// a software GL driver then keeps binning frame after frame until its command
// store fills (tens of MiB), or, told only to flush, keeps a store for every
// frame that was still being drawn when the next one began. Waiting for the
// frame here does what a software driver's swap does on a real window (it
// waits too, to copy the pixels out), so it costs such a window nothing. A
// hardware driver is only asked to start the work: waiting would stall it.
void SdlRenderer::hand_frame_to_driver() {
    if (!driver_looked_up_) {
        driver_looked_up_ = true;
        driver_wait_ = gl_driver_wait(r_);
    }
    if (driver_wait_) driver_wait_();
}

// After it is shown, the window's back buffer holds nothing defined: a frame
// can be read back from the window only before that, or from the kept copy.
bool SdlRenderer::save_frame(const std::string& path, std::string& error) {
    if (!frame_drawn_) {
        error = "no frame was drawn to save";
        return false;
    }
    flush();
    SDL_Texture* source = nullptr;
    if (keep_frames_ && kept_frame_) {
        source = kept_frame_;
    } else if (presented_) {
        error = "the last frame was shown and frames are not kept";
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, source);
    std::string png;
    const bool encoded = encode_bound_target(png);
    SDL_SetRenderTarget(r_, previous);
    if (!encoded) {
        error = std::string("cannot read back the frame: ") + SDL_GetError();
        return false;
    }
    // Encoded in memory first, so that every write of the file is checked.
    return write_file(path, png, error);
}

bool SdlRenderer::encode_bound_target(std::string& png) {
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, frame_w_, frame_h_, 24, SDL_PIXELFORMAT_RGB24));
    return shot && SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
           encode_png(shot.get(), png);
}

void SdlRenderer::window_to_port(double wx, double wy, int window_w, int window_h, double& px, double& py) const {
    int out_w = 0, out_h = 0;
    // While a frame is being drawn into its kept copy, SDL would give the copy's size.
    if (SDL_GetRenderTarget(r_)) out_w = frame_w_, out_h = frame_h_;
    else if (SDL_GetRendererOutputSize(r_, &out_w, &out_h) != 0) out_w = out_h = 0;
    if (out_w < 1 || out_h < 1) out_w = window_w, out_h = window_h;
    // Window coordinates differ from output pixels on high-density displays.
    const double ox = window_w > 0 ? wx * out_w / window_w : wx;
    const double oy = window_h > 0 ? wy * out_h / window_h : wy;
    const Letterbox box = fit(out_w, out_h);
    px = (ox - box.x) / box.scale;
    py = (oy - box.y) / box.scale;
}

}  // namespace rt
