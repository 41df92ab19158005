// A renderer that passes every call on to another one: the drawing
// benchmarks put one between the world and the real renderer to watch what
// the world draws (a copy of the draw list, the moment the frame begins)
// without changing what is drawn.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

#include "runtime/draw.h"

namespace bench {

class ForwardRenderer : public rt::Renderer {
public:
    explicit ForwardRenderer(rt::Renderer& inner) : inner_(inner) {}
    // When the last frame began drawing: the draw pass's start, after the simulation's step.
    std::chrono::steady_clock::time_point frame_began() const { return began_; }

    void begin_frame(rt::Color clear) override {
        began_ = std::chrono::steady_clock::now();
        inner_.begin_frame(clear);
    }
    void set_world_view(double vx, double vy, double vw, double vh) override {
        inner_.set_world_view(vx, vy, vw, vh);
    }
    void set_screen_space() override { inner_.set_screen_space(); }
    void sprite(const rt::Sprite& s, int frame, double x, double y, double xs, double ys, double angle, rt::Color tint,
                double alpha) override {
        inner_.sprite(s, frame, x, y, xs, ys, angle, tint, alpha);
    }
    void sprite_stretched(const rt::Sprite& s, int frame, double x, double y, double w, double h, rt::Color tint,
                          double alpha) override {
        inner_.sprite_stretched(s, frame, x, y, w, h, tint, alpha);
    }
    void background(const rt::Sprite& s, double x, double y, bool tx, bool ty, rt::Color tint, double alpha) override {
        inner_.background(s, x, y, tx, ty, tint, alpha);
    }
    void rect(double x1, double y1, double x2, double y2, rt::Color c, double alpha, bool outline) override {
        inner_.rect(x1, y1, x2, y2, c, alpha, outline);
    }
    void circle(double x, double y, double r, rt::Color c, double alpha, bool outline) override {
        inner_.circle(x, y, r, c, alpha, outline);
    }
    void line(double x1, double y1, double x2, double y2, double width, rt::Color c, double alpha) override {
        inner_.line(x1, y1, x2, y2, width, c, alpha);
    }
    void triangle_strip(const rt::Sprite& tex, int frame, const std::vector<rt::Vertex>& v, rt::Color c,
                        double alpha) override {
        inner_.triangle_strip(tex, frame, v, c, alpha);
    }
    void text(const rt::Font& f, const rt::TextLayout& layout, double x, double y, rt::HAlign h, rt::VAlign v,
              rt::Color c, double alpha, double angle) override {
        inner_.text(f, layout, x, y, h, v, c, alpha, angle);
    }
    int screen_width() const override { return inner_.screen_width(); }
    int screen_height() const override { return inner_.screen_height(); }

private:
    rt::Renderer& inner_;
    std::chrono::steady_clock::time_point began_{};
};

// Alternating blocks of two loops share whatever else the machine does; the
// median block of each is what they cost.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
