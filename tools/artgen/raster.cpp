/*
 * Turns canvas layers into pixels and writes the results to disk. rasterise renders each visible
 * layer through SDL_image and blends it onto one Image, bottom layer first. That Image can then be
 * copied into a sheet by place_frame or measured by visible_part, while save_png and save_parts
 * write the files. Failed SDL calls and failed writes surface as std::runtime_error.
 */
#include "raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "manifest.h"

namespace art {

namespace {

// unique_ptr skips the deleter for null, so a call's result can be wrapped first and tested
// afterwards.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr rasterise_svg(const std::string& doc, int w, int h) {
    // The stream reads straight from doc's memory, so doc must stay alive until the close below.
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    if (!rw) throw std::runtime_error(std::string("cannot wrap SVG: ") + SDL_GetError());
    SurfacePtr raw(IMG_LoadSizedSVG_RW(rw, w, h));
    // The loader does not close the stream. Closing it before the null check covers the failure
    // path too.
    SDL_RWclose(rw);
    if (!raw) throw std::runtime_error(std::string("rasteriser rejected the drawing: ") + IMG_GetError());
    // RGBA32 means bytes in the order R, G, B, A on either endianness, which composite relies on
    // when it indexes them.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw std::runtime_error(std::string("cannot convert pixels: ") + SDL_GetError());
    return rgba;
}

// Straight-alpha "over" of one rasterised layer onto the image.
void composite(Image& dst, const SDL_Surface* src, double opacity) {
    int w = std::min(dst.width, src->w), h = std::min(dst.height, src->h);
    for (int y = 0; y < h; ++y) {
        // Surface rows may be padded, so the source steps by pitch, while Image rows are tightly
        // packed.
        const auto* s = static_cast<const std::uint8_t*>(src->pixels) + y * src->pitch;
        std::uint8_t* d = dst.rgba.data() + static_cast<size_t>(y) * dst.width * 4;
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            double sa = s[3] / 255.0 * opacity;
            // Skipping clear pixels also keeps oa above zero for the division below.
            if (sa <= 0) continue;
            double da = d[3] / 255.0;
            double oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k) {
                // Colours are weighted by alpha and divided by the resulting alpha to stay
                // straight. Half-opaque red over opaque blue gives 127.5 in both channels, stored
                // as 128; over a clear pixel the source colour survives unchanged.
                double v = (s[k] * sa + d[k] * da * (1 - sa)) / oa;
                d[k] = static_cast<std::uint8_t>(std::lround(std::min(255.0, v)));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(std::min(255.0, oa * 255.0)));
        }
    }
}

}  // namespace

Image rasterise(const Canvas& canvas) {
    Image img;
    img.width = canvas.width();
    img.height = canvas.height();
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    for (const Canvas::Layer& layer : canvas.layers()) {
        // The first layer stays empty when a routine draws only on layers it added itself.
        if (layer.svg.empty() || layer.opacity <= 0) continue;
        SurfacePtr s = rasterise_svg(layer.svg.document(), img.width, img.height);
        // Opacity acts on the finished layer, so shapes overlapping inside it do not show through
        // each other.
        composite(img, s.get(), std::min(1.0, layer.opacity));
    }
    return img;
}

void place_frame(Image& sheet, const Image& frame, const SpriteDef& def, int index) {
    int cols = sheet_columns(def);
    // With 4 columns and 64 x 64 cells, index 6 lands in column 2, row 1, at pixel (128, 64). The
    // sheet must already be allocated for the whole grid; pixels are replaced, not blended.
    int x0 = (index % cols) * def.width, y0 = (index / cols) * def.height;
    for (int y = 0; y < frame.height; ++y) {
        std::memcpy(sheet.rgba.data() + (static_cast<size_t>(y0 + y) * sheet.width + x0) * 4,
                    frame.rgba.data() + static_cast<size_t>(y) * frame.width * 4, static_cast<size_t>(frame.width) * 4);
    }
}

void save_png(const Image& image, const std::string& path) {
    // The surface borrows the image's pixels and does not free them. The const_cast only satisfies
    // SDL's signature.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                    image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!s) throw std::runtime_error(std::string("cannot wrap pixels: ") + SDL_GetError());
    if (IMG_SavePNG(s.get(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

Rect visible_part(const Image& frame) {
    // The limits start inverted so that the first visible pixel sets all four; right stays -1 if
    // there is none.
    int left = frame.width, top = frame.height, right = -1, bottom = -1;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.rgba.data() + static_cast<size_t>(y) * frame.width * 4;
        for (int x = 0; x < frame.width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return Rect{0, 0, 1, 1};
    left = std::max(0, left - 1), top = std::max(0, top - 1);
    right = std::min(frame.width - 1, right + 1), bottom = std::min(frame.height - 1, bottom + 1);
    // Both limits are inclusive, hence the + 1: visible columns 10 to 20 grow to 9 to 21 and give
    // a width of 13.
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

void save_parts(const std::vector<Rect>& parts, const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    for (const Rect& r : parts) out << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
    // Flushing first brings out errors in buffered data. A failed open also leaves the stream bad,
    // so one check covers both.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace art
