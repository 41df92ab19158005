// Drawing. The game calls the Draw facade, which keeps the current colour,
// alpha, font and alignment (state that later drawing inherits) and forwards
// to a Renderer. The headless backend has no renderer: drawing is skipped, but
// every draw handler still runs, so the simulation is the same.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/sprite.h"
#include "runtime/types.h"

namespace rt {

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

struct Font {
    std::string name;
    std::string file;
    int point_size = 12;
    int index = 0;
    void* handle = nullptr;  // the backend's font (TTF_Font)
    int line_height = 0;     // font's own line skip in pixels
};

// What the font library tells the runtime: how wide a text is and how far
// apart its lines are. Text layout, and so the simulation, asks only this;
// the window backend implements it with the same library that draws the text.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Opens the font's file at its point size: sets its handle and line
    // height; throws AssetError naming the file.
    virtual void open(Font& f) = 0;
    virtual void close(Font& f) = 0;
    virtual double text_width(const Font& f, std::string_view text) const = 0;
};

// One laid-out line of text.
struct TextLine {
    std::string text;
    double width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    double width = 0, height = 0, line_step = 0;
};

class FontBank {
public:
    // Reads fonts.json and opens each font through `metrics`, which the bank
    // keeps; throws AssetError.
    void load(const std::string& manifest, const std::string& dir, std::unique_ptr<FontMetrics> metrics);
    ~FontBank();
    const Font* find(std::string_view name) const;
    const Font& get(std::string_view name) const;
    // "#" breaks a line; lines wrap at wrap_width (<= 0: no wrap); separation
    // <= 0 uses the font's own line height.
    // The reference stays valid until the next call.
    const TextLayout& layout(const Font& f, std::string_view text, double separation, double wrap_width) const;
    double text_width(const Font& f, std::string_view text) const;

private:
    TextLayout compute_layout(const Font& f, std::string_view text, double separation, double wrap_width) const;
    std::unique_ptr<FontMetrics> metrics_;
    std::vector<std::unique_ptr<Font>> fonts_;
    // Texts are drawn every frame: measuring each once keeps the font library out of the frame loop.
    mutable std::unordered_map<std::string, TextLayout> layout_cache_;
    mutable std::string layout_key_;
};

struct Vertex {
    double x, y, u, v;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Maps room rectangle (view) to the port; called before world drawing.
    virtual void begin_frame(Color clear) = 0;
    virtual void set_world_view(double vx, double vy, double vw, double vh) = 0;
    virtual void set_screen_space() = 0;
    virtual void sprite(const Sprite& s, int frame, double x, double y, double xscale, double yscale, double angle,
                        Color tint, double alpha) = 0;
    // Stretched over the rectangle, unrotated.
    virtual void sprite_stretched(const Sprite& s, int frame, double x, double y, double w, double h, Color tint,
                                  double alpha) = 0;
    // Tiled image layer: repeats in x and/or y from the offset.
    virtual void background(const Sprite& s, double x, double y, bool tile_x, bool tile_y, Color tint,
                            double alpha) = 0;
    virtual void rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) = 0;
    virtual void circle(double x, double y, double r, Color c, double alpha, bool outline) = 0;
    virtual void line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) = 0;
    virtual void triangle_strip(const Sprite& tex, int frame, const std::vector<Vertex>& v, Color c, double alpha) = 0;
    virtual void text(const Font& f, const TextLayout& layout, double x, double y, HAlign h, VAlign v, Color c,
                      double alpha, double angle) = 0;
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
};

class Draw {
public:
    void set_renderer(Renderer* r) { renderer_ = r; }
    void set_fonts(const FontBank* f) { fonts_ = f; }
    Renderer* renderer() const { return renderer_; }
    const FontBank& fonts() const { return *fonts_; }

    Color color = colors::black;  // the drawing colour later drawing inherits
    double alpha = 1;
    const Font* font = nullptr;
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;

    // World drawing through the view, or screen drawing in port pixels. In
    // the world, sprites and shapes wholly outside the view are not handed to
    // the renderer at all (culling; the picture is the same).
    void set_world_view(double vx, double vy, double vw, double vh);
    void set_screen_space();
    void set_culling(bool on) { cull_ = on; }
    void sprite(const Sprite& s, double frame, double x, double y, double xs = 1, double ys = 1, double angle = 0,
                Color tint = colors::white, double a = 1);
    void sprite_stretched(const Sprite& s, double frame, double x, double y, double w, double h,
                          Color tint = colors::white, double a = 1);
    void rect(double x1, double y1, double x2, double y2, bool outline);
    void circle(double x, double y, double r, bool outline);
    void line(double x1, double y1, double x2, double y2, double width = 1);
    void triangle_strip(const Sprite& tex, const std::vector<Vertex>& v);
    // Text in the current font, colour, alpha and alignment.
    void text(double x, double y, std::string_view s, double separation = -1, double wrap_width = -1, double angle = 0);
    // Width and height of the text as text() would draw it with the given font.
    std::pair<double, double> measure(const Font& f, std::string_view s, double separation = -1,
                                      double wrap_width = -1) const;
    int screen_width() const { return renderer_ ? renderer_->screen_width() : screen_w_; }
    int screen_height() const { return renderer_ ? renderer_->screen_height() : screen_h_; }
    void set_headless_screen(int w, int h) { screen_w_ = w, screen_h_ = h; }

private:
    // World pixels kept around the view, so that rounding and outlines at its edge never drop a shape.
    static constexpr double kCullMargin = 64;
    bool outside_view(double left, double top, double right, double bottom) const;
    Renderer* renderer_ = nullptr;
    const FontBank* fonts_ = nullptr;
    int screen_w_ = 1280, screen_h_ = 720;
    bool cull_ = true;
    bool in_world_ = false;
    Box view_;
};

// Keeps the drawing colour, alpha, font and alignment of the Draw facade for
// the scope, so that drawing done in between leaves later drawing unchanged.
class DrawStyleScope {
public:
    explicit DrawStyleScope(Draw& d)
        : d_(d), color_(d.color), alpha_(d.alpha), font_(d.font), halign_(d.halign), valign_(d.valign) {}
    ~DrawStyleScope() {
        d_.color = color_, d_.alpha = alpha_, d_.font = font_, d_.halign = halign_, d_.valign = valign_;
    }
    DrawStyleScope(const DrawStyleScope&) = delete;
    DrawStyleScope& operator=(const DrawStyleScope&) = delete;

private:
    Draw& d_;
    Color color_;
    double alpha_;
    const Font* font_;
    HAlign halign_;
    VAlign valign_;
};

// Wraps a frame index into [0, frames): passing the last frame wraps to the
// first, dropping below 0 wraps to the last; the whole part picks the frame.
int frame_of(double index, int frames);

}  // namespace rt
