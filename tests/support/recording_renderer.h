// A renderer that draws nothing: it keeps, for the frame being drawn, the view
// and the room-space rectangle of every sprite, strip, box and text, so a test
// can check what a player would see.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/draw.h"

namespace recording {

// One draw call's record. The sprite pointer refers to the caller's rt::Sprite and owns nothing,
// so it can be followed only while that sprite lives.
struct Drawn {
    enum class What { sprite, strip, rect, text } what;
    const rt::Sprite* sprite = nullptr;  // sprites and strips
    std::string text;                    // texts: their lines, joined by "#"
    rt::Box box;                         // where it covers, unrotated
    double angle = 0;
    bool filled = false;  // rectangles
    bool screen_space = false;
};

class Renderer : public rt::Renderer {
public:
    rt::Box view;              // the view of the frame last drawn
    std::vector<Drawn> drawn;  // what that frame drew, in drawing order

    // Starts a new record and returns to room space. The view is left alone, so until
    // set_world_view runs it still holds the previous frame's.
    void begin_frame(rt::Color) override {
        drawn.clear();
        screen_ = false;
    }
    // Turns a corner and a size into edges. The space flag is not touched here: after
    // set_screen_space, entries stay marked as screen space until the next begin_frame.
    void set_world_view(double vx, double vy, double vw, double vh) override {
        view = rt::Box{vx, vy, vx + vw, vy + vh};
    }
    void set_screen_space() override { screen_ = true; }
    void sprite(const rt::Sprite& s, int, double x, double y, double xs, double ys, double angle, rt::Color,
                double) override {
        // The origin is scaled with the sprite, so it lands on x, y. A negative scale swaps the
        // edges: width 64, origin 32, xs -1 at x 100 gives l = 132 and a far edge of 68, which
        // ordered turns into 68 to 132.
        const double l = x - s.xorigin * xs, t = y - s.yorigin * ys;
        add({Drawn::What::sprite, &s, "", ordered(l, t, l + s.width * xs, t + s.height * ys), angle});
    }
    void sprite_stretched(const rt::Sprite& s, int, double x, double y, double w, double h, rt::Color,
                          double) override {
        add({Drawn::What::sprite, &s, "", ordered(x, y, x + w, y + h)});
    }
    // Records one copy at x, y, whatever the two flags say.
    void background(const rt::Sprite& s, double x, double y, bool, bool, rt::Color, double) override {
        add({Drawn::What::sprite, &s, "", ordered(x, y, x + s.width, y + s.height)});
    }
    void rect(double x1, double y1, double x2, double y2, rt::Color, double, bool outline) override {
        Drawn d{Drawn::What::rect, nullptr, "", ordered(x1, y1, x2, y2)};
        d.filled = !outline;
        add(d);
    }
    void circle(double, double, double, rt::Color, double, bool) override {}
    void line(double, double, double, double, double, rt::Color, double) override {}
    void triangle_strip(const rt::Sprite& tex, int, const std::vector<rt::Vertex>& v, rt::Color, double) override {
        // The box grows from the first vertex, so there has to be one.
        if (v.empty()) return;
        rt::Box b{v[0].x, v[0].y, v[0].x, v[0].y};
        for (const rt::Vertex& p : v)
            b = rt::Box{std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
        add({Drawn::What::strip, &tex, "", b});
    }
    void text(const rt::Font&, const rt::TextLayout& layout, double x, double y, rt::HAlign h, rt::VAlign v, rt::Color,
              double, double angle) override {
        // The anchor decides which part of the layout sits on x: a width of 100 at x 200 starts at
        // 200 for left, 150 for center and 100 otherwise.
        const double l = h == rt::HAlign::left ? x : h == rt::HAlign::center ? x - layout.width / 2 : x - layout.width;
        const double t = v == rt::VAlign::top ? y : v == rt::VAlign::middle ? y - layout.height / 2 : y - layout.height;
        std::string joined;
        // The separator goes in once joined holds text, so the lines "a", "" and "b" give "a##b".
        for (const rt::TextLine& line : layout.lines) joined += (joined.empty() ? "" : "#") + line.text;
        add({Drawn::What::text, nullptr, joined, rt::Box{l, t, l + layout.width, t + layout.height}, angle});
    }
    int screen_width() const override { return 1280; }
    int screen_height() const override { return 720; }

private:
    bool screen_ = false;
    // Stamps the current space on the entry, so the draw methods need not set it themselves.
    void add(Drawn d) {
        d.screen_space = screen_;
        drawn.push_back(std::move(d));
    }
    static rt::Box ordered(double x1, double y1, double x2, double y2) {
        return rt::Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
};

}  // namespace recording
