// A small SVG writer for drawing routines. Everything is emitted in user-space
// pixels so that nanosvg (inside SDL_image) rasterises it faithfully: no
// <text>, <use>, clip paths, patterns or filters, and gradients always carry
// gradientUnits="userSpaceOnUse".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace art {

struct V2 {
    double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double k) { return {a.x * k, a.y * k}; }
inline V2 operator*(double k, V2 a) { return {a.x * k, a.y * k}; }
double length(V2 a);
V2 normalized(V2 a);
V2 perpendicular(V2 a);  // a turned a quarter clockwise on screen
V2 lerp(V2 a, V2 b, double t);
V2 polar(double degrees, double radius);  // 0 right, 90 down (screen angles)
double lerp(double a, double b, double t);
double clamp01(double t);
double smoothstep(double t);
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;

// Straight RGBA colour, channels 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};
Color hex(std::uint32_t rgb, double alpha = 1);
Color mix(Color a, Color b, double t);
Color lighten(Color c, double t);  // toward white
Color darken(Color c, double t);   // toward a deep cool shadow, not grey
Color with_alpha(Color c, double a);
std::string css(Color c);  // "#rrggbb"

// What fills or strokes a shape: a plain colour, a gradient reference or none.
class Paint {
public:
    Paint() = default;
    Paint(Color c);  // NOLINT: colours convert naturally
    static Paint none() { return Paint(); }
    static Paint ref(const std::string& id);
    bool is_none() const { return none_; }
    bool is_gradient() const { return gradient_; }
    std::string text() const;
    double alpha() const { return alpha_; }

private:
    bool none_ = true;
    bool gradient_ = false;
    std::string value_;
    double alpha_ = 1;
};

struct Stop {
    double offset;
    Color color;
};
using Stops = std::vector<Stop>;

// Fluent drawing style: Style().fill(c).line(outline, 4).alpha(0.5)
struct Style {
    Paint fill_paint;
    Paint stroke_paint;
    double stroke_width = 0;
    double opacity = 1;
    bool butt_cap = false;
    bool miter_join = false;
    bool even_odd = false;

    Style& fill(Paint p) {
        fill_paint = std::move(p);
        return *this;
    }
    Style& line(Paint p, double width) {
        stroke_paint = std::move(p);
        stroke_width = width;
        return *this;
    }
    Style& alpha(double a) {
        opacity = a;
        return *this;
    }
    Style& butt() {
        butt_cap = true;
        return *this;
    }
    Style& miter() {
        miter_join = true;
        return *this;
    }
    Style& evenodd() {
        even_odd = true;
        return *this;
    }
};
inline Style filled(Paint p) { return Style().fill(std::move(p)); }
inline Style stroked(Paint p, double width) { return Style().line(std::move(p), width); }

// Path data builder with absolute coordinates.
class Path {
public:
    Path& move(V2 p);
    Path& line(V2 p);
    Path& quad(V2 c, V2 p);
    Path& cubic(V2 c1, V2 c2, V2 p);
    Path& arc(double rx, double ry, double rotation, bool large, bool sweep, V2 p);
    Path& close();
    // A smooth closed curve through the points (Catmull-Rom turned into Béziers).
    Path& smooth_closed(const std::vector<V2>& pts, double tension = 1);
    // A smooth open curve through the points.
    Path& smooth_open(const std::vector<V2>& pts, double tension = 1);
    // Continues from the current point (pts[0]) smoothly through the rest.
    Path& smooth_through(const std::vector<V2>& pts, double tension = 1);
    Path& polyline(const std::vector<V2>& pts);
    bool empty() const { return d_.empty(); }
    const std::string& data() const { return d_; }

private:
    std::string d_;
};

// Transform builder, applied left to right as in SVG.
class Transform {
public:
    Transform& translate(double x, double y);
    Transform& translate(V2 p) { return translate(p.x, p.y); }
    Transform& rotate(double degrees);  // clockwise on screen, as in SVG
    Transform& rotate(double degrees, V2 pivot);
    Transform& scale(double sx, double sy);
    Transform& scale(double s) { return scale(s, s); }
    const std::string& text() const { return t_; }

private:
    std::string t_;
};

std::string num(double v);

class Svg {
public:
    Svg(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    Paint linear(V2 from, V2 to, const Stops& stops);
    Paint radial(V2 centre, double radius, const Stops& stops);
    // Radial gradient stretched to an ellipse, rotated by `degrees`.
    Paint radial(V2 centre, double rx, double ry, double degrees, const Stops& stops);

    void path(const Path& p, const Style& s);
    void circle(V2 c, double r, const Style& s);
    void ellipse(V2 c, double rx, double ry, const Style& s, double degrees = 0);
    void rect(double x, double y, double w, double h, const Style& s, double corner = 0);
    void polygon(const std::vector<V2>& pts, const Style& s);
    void line(V2 a, V2 b, const Style& s);

    // Groups nest; the opacity multiplies into every shape inside.
    void push(const Transform& t, double opacity = 1);
    void pop();
    class Group {
    public:
        explicit Group(Svg& s) : svg_(&s) {}
        Group(Group&& o) noexcept : svg_(o.svg_) { o.svg_ = nullptr; }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        Group& operator=(Group&&) = delete;
        ~Group() {
            if (svg_) svg_->pop();
        }

    private:
        Svg* svg_;
    };
    [[nodiscard]] Group group(const Transform& t, double opacity = 1);
    // Scales a drawing made for design_w x design_h to this canvas, centred.
    [[nodiscard]] Group fit(double design_w, double design_h);

    std::string document() const;
    bool empty() const { return body_.empty(); }

private:
    void shape(const std::string& tag, const std::string& geometry, const Style& s);
    std::string new_id();

    int width_;
    int height_;
    int next_id_ = 0;
    std::string defs_;
    std::string body_;
    std::vector<double> opacity_stack_;
};

}  // namespace art
