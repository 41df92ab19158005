/*
 * Decodes a PNG through libpng into ARGB pixels, one row per call. The constructor opens the file
 * and open() sets up the conversion to RGBA; next() then packs rows, either read on demand or
 * taken from a whole interlaced image. libpng's errors go through fail(), which stores the message
 * and jumps to the latest setjmp, so each function that calls into the decoder sets its own.
 */
#include "runtime/png_rows.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace rt {

namespace {

// Sprite sheets are at most a few thousand pixels a side; anything far
// larger is a damaged or hostile file, refused before any memory is taken.
constexpr png_uint_32 kMaxSide = 1u << 15;
// 67,108,864 pixels, or 256 MiB as RGBA. Two sides of 32768 each pass the side limit but make 2^30
// pixels, so the product needs its own check.
constexpr std::size_t kMaxPixels = std::size_t{1} << 26;

png_structp as_png(void* p) { return static_cast<png_structp>(p); }
png_infop as_info(void* p) { return static_cast<png_infop>(p); }

void on_error(png_structp png, png_const_charp message) {
    static_cast<PngRows*>(png_get_error_ptr(png))->fail(message);
}

// Warnings are dropped: they leave error() empty and decoding goes on.
void on_warning(png_structp, png_const_charp) {}

}  // namespace

PngRows::PngRows(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error_ = "the file cannot be opened";
        return;
    }
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
    if (png_) info_ = png_create_info_struct(as_png(png_));
    if (!png_ || !info_) {
        error_ = "out of memory";
        return;
    }
    open();
}

PngRows::~PngRows() {
    if (png_) {
        png_structp png = as_png(png_);
        png_infop info = as_info(info_);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    if (file_) std::fclose(file_);
}

// Does not return. It may only run while the function that last called setjmp is still active.
void PngRows::fail(const char* message) {
    if (error_.empty()) error_ = message && *message ? message : "damaged PNG data";
    png_longjmp(as_png(png_), 1);
}

// Everything is turned into 8-bit RGBA rows, whatever the file holds. An
// error jumps back to the setjmp here, so this function keeps nothing with a
// destructor on its stack: buffers are members.
bool PngRows::open() {
    png_structp png = as_png(png_);
    png_infop info = as_info(info_);
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_init_io(png, file_);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (static_cast<std::size_t>(w) * h > kMaxPixels) fail("the image is too large for a sprite sheet");
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Images with no alpha of their own get an opaque fourth byte; those with tRNS have already
    // gained one above.
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row buffers hold four bytes per pixel, so any other row size would overrun them or shift
    // the pixels.
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) fail("unsupported pixel layout");
    width_ = static_cast<int>(w), height_ = static_cast<int>(h);
    rgba_.resize(static_cast<std::size_t>(w) * 4);
    if (passes > 1) {
        // Rows of an interlaced image are only complete after the last pass.
        interlaced_.resize(static_cast<std::size_t>(w) * h * 4);
        row_pointers_.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) row_pointers_[y] = interlaced_.data() + static_cast<std::size_t>(y) * w * 4;
        png_read_image(png, row_pointers_.data());
    }
    return true;
}

bool PngRows::read_row(std::uint8_t* rgba) {
    png_structp png = as_png(png_);
    // open() has returned by now, so its jump target is dead and must be replaced before reading.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, rgba, nullptr);
    return true;
}

bool PngRows::next(std::uint32_t* out) {
    // After the last row this gives false with error() still empty; that is how a caller tells the
    // end from damage.
    if (!ok() || row_ >= height_) return false;
    const std::uint8_t* p = nullptr;
    if (!interlaced_.empty()) {
        p = interlaced_.data() + static_cast<std::size_t>(row_) * static_cast<std::size_t>(width_) * 4;
    } else {
        if (!read_row(rgba_.data())) return false;
        p = rgba_.data();
    }
    ++row_;
    // Bytes 11 22 33 FF (hex, in RGBA order) become 0xFF112233.
    for (int x = 0; x < width_; ++x, p += 4)
        out[x] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    return true;
}

}  // namespace rt
