/*
 * Measures text through SDL_ttf: open stores the TTF_Font in the Font's handle, which text_width
 * and close then use, so both need a Font that was opened first.
 */
#include <SDL_ttf.h>

#include <string>

#include "runtime/errors.h"
#include "runtime/sdl_backend.h"

namespace rt {

namespace {

TTF_Font* ttf(const Font& f) { return static_cast<TTF_Font*>(f.handle); }

class TtfMetrics : public FontMetrics {
public:
    TtfMetrics() {
        // TTF_Init counts its calls, so it is skipped when the library is already running.
        if (!TTF_WasInit() && TTF_Init() != 0)
            throw AssetError(std::string("cannot start the font library: ") + TTF_GetError());
    }
    void open(Font& f) override {
        TTF_Font* opened = TTF_OpenFont(f.file.c_str(), f.point_size);
        if (!opened) throw AssetError(f.file + ": cannot open font: " + TTF_GetError());
        f.handle = opened;
        f.line_height = TTF_FontLineSkip(opened);
    }
    void close(Font& f) override {
        TTF_CloseFont(ttf(f));
        f.handle = nullptr;
    }
    double text_width(const Font& f, std::string_view text) const override {
        int w = 0, h = 0;
        // The view may not end in a zero byte, which TTF_SizeUTF8 needs.
        const std::string s(text);
        TTF_SizeUTF8(ttf(f), s.c_str(), &w, &h);
        return w;
    }
};

}  // namespace

std::unique_ptr<FontMetrics> make_ttf_metrics() { return std::make_unique<TtfMetrics>(); }

}  // namespace rt
