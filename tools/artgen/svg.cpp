/*
 * Builds an SVG document by appending text. Colours become Paints, points become Path data, and a
 * Style joins the two in the drawing methods, which all end in shape(). Gradients gather in defs_
 * and elements in body_, and document() puts both into one string. push() and pop() nest groups,
 * with opacity_stack_ holding the product of the opacities of the open ones.
 */
#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

double length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

V2 normalized(V2 a) {
    double l = length(a);
    // A vector too short to have a direction becomes (1, 0), so the result has unit length even
    // for zero input.
    return l > 1e-9 ? a * (1.0 / l) : V2{1, 0};
}

V2 perpendicular(V2 a) { return {-a.y, a.x}; }

V2 lerp(V2 a, V2 b, double t) { return a + (b - a) * t; }

V2 polar(double degrees, double radius) {
    double r = degrees * kPi / 180.0;
    return {std::cos(r) * radius, std::sin(r) * radius};
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

double clamp01(double t) { return std::min(1.0, std::max(0.0, t)); }

double smoothstep(double t) {
    t = clamp01(t);
    // The slope is zero at both ends, so motion starts and stops gently: 0.25 gives about 0.156
    // and 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}

Color hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Color mix(Color a, Color b, double t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// White takes the colour's own alpha, so mixing leaves transparency as it was.
Color lighten(Color c, double t) { return mix(c, Color{1, 1, 1, c.a}, t); }

Color darken(Color c, double t) {
    // Shadows lean toward violet so that shading stays lively instead of muddy.
    Color shadow = hex(0x22183a, c.a);
    return mix(c, shadow, t);
}

Color with_alpha(Color c, double a) {
    c.a = a;
    return c;
}

// Alpha is not part of the text; Paint and stops_xml carry it separately. Clamping keeps each
// channel at two hex digits, so seven characters and the terminator fit the buffer exactly.
std::string css(Color c) {
    auto byte = [](double v) { return static_cast<int>(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

std::string num(double v) {
    // Tiny negative values would otherwise print as -0.000 and be trimmed to -0.
    if (std::fabs(v) < 0.0005) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros are trimmed first and the dot stops that loop, so 100.000 becomes 100 and not 1,
    // while 12.500 becomes 12.5.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

static std::string pt(V2 p) { return num(p.x) + "," + num(p.y); }

Paint::Paint(Color c) : none_(false), value_(css(c)), alpha_(c.a) {}

// alpha_ stays 1 here, because a gradient's transparency is written in its stops.
Paint Paint::ref(const std::string& id) {
    Paint p;
    p.none_ = false;
    p.gradient_ = true;
    p.value_ = "url(#" + id + ")";
    return p;
}

std::string Paint::text() const { return none_ ? "none" : value_; }

// --- Path -------------------------------------------------------------------

Path& Path::move(V2 p) {
    d_ += "M" + pt(p);
    return *this;
}
Path& Path::line(V2 p) {
    d_ += "L" + pt(p);
    return *this;
}
Path& Path::quad(V2 c, V2 p) {
    d_ += "Q" + pt(c) + " " + pt(p);
    return *this;
}
Path& Path::cubic(V2 c1, V2 c2, V2 p) {
    d_ += "C" + pt(c1) + " " + pt(c2) + " " + pt(p);
    return *this;
}
// Two points and two radii allow up to four arcs: large picks the one over half a turn, and sweep
// the one running clockwise on screen.
Path& Path::arc(double rx, double ry, double rotation, bool large, bool sweep, V2 p) {
    d_ += "A" + num(rx) + "," + num(ry) + " " + num(rotation) + " " + (large ? "1" : "0") + "," + (sweep ? "1" : "0") +
          " " + pt(p);
    return *this;
}
Path& Path::close() {
    d_ += "Z";
    return *this;
}

Path& Path::polyline(const std::vector<V2>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) move(pts[i]);
        else line(pts[i]);
    }
    return *this;
}

// Each segment runs from p1 to p2, with its direction at either end taken from the neighbouring
// points. For p0 (0,0), p1 (6,0), p2 (12,6) and tension 1 the first control point is (8,1).
// Tension 0 puts the controls on the end points and gives straight sides. Fewer than three points
// fall back to a polyline.
Path& Path::smooth_closed(const std::vector<V2>& pts, double tension) {
    size_t n = pts.size();
    if (n < 3) return polyline(pts);
    move(pts[0]);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: for i =
        // 0 and n = 5 it yields 4.
        V2 p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        cubic(p1 + (p2 - p0) * (tension / 6.0), p2 - (p3 - p1) * (tension / 6.0), p2);
    }
    return close();
}

Path& Path::smooth_open(const std::vector<V2>& pts, double tension) {
    if (pts.size() < 3) return polyline(pts);
    move(pts[0]);
    return smooth_through(pts, tension);
}

// No move is emitted, so the path must already stand at pts[0] or the first curve starts
// elsewhere. At the two ends the missing neighbour is replaced by the end point itself; two points
// therefore give a straight segment.
Path& Path::smooth_through(const std::vector<V2>& pts, double tension) {
    size_t n = pts.size();
    if (n < 2) return *this;
    for (size_t i = 0; i + 1 < n; ++i) {
        V2 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1];
        V2 p3 = pts[std::min(n - 1, i + 2)];
        cubic(p1 + (p2 - p0) * (tension / 6.0), p2 - (p3 - p1) * (tension / 6.0), p2);
    }
    return *this;
}

// --- Transform --------------------------------------------------------------

Transform& Transform::translate(double x, double y) {
    t_ += "translate(" + num(x) + " " + num(y) + ")";
    return *this;
}
Transform& Transform::rotate(double degrees) {
    t_ += "rotate(" + num(degrees) + ")";
    return *this;
}
Transform& Transform::rotate(double degrees, V2 pivot) {
    t_ += "rotate(" + num(degrees) + " " + num(pivot.x) + " " + num(pivot.y) + ")";
    return *this;
}
Transform& Transform::scale(double sx, double sy) {
    t_ += "scale(" + num(sx) + " " + num(sy) + ")";
    return *this;
}

// --- Svg --------------------------------------------------------------------

Svg::Svg(int width, int height) : width_(width), height_(height), opacity_stack_{1.0} {}

// Ids are unique within one Svg only. Another Svg counts from g0 again, so a gradient Paint must
// be used on the Svg that made it.
std::string Svg::new_id() { return "g" + std::to_string(next_id_++); }

static std::string stops_xml(const Stops& stops) {
    std::string s;
    for (const Stop& st : stops) {
        // Offsets are clamped but not sorted, so callers list the stops in ascending order.
        s += "<stop offset=\"" + num(clamp01(st.offset)) + "\" stop-color=\"" + css(st.color) + "\"";
        if (st.color.a < 1) s += " stop-opacity=\"" + num(st.color.a) + "\"";
        s += "/>";
    }
    return s;
}

Paint Svg::linear(V2 from, V2 to, const Stops& stops) {
    std::string id = new_id();
    // Definitions are kept apart from body_, so a gradient can be created while groups are open
    // without landing inside them.
    defs_ += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(from.x) + "\" y1=\"" +
             num(from.y) + "\" x2=\"" + num(to.x) + "\" y2=\"" + num(to.y) + "\">" + stops_xml(stops) +
             "</linearGradient>";
    return Paint::ref(id);
}

Paint Svg::radial(V2 centre, double radius, const Stops& stops) {
    std::string id = new_id();
    defs_ += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(centre.x) + "\" cy=\"" +
             num(centre.y) + "\" r=\"" + num(radius) + "\">" + stops_xml(stops) + "</radialGradient>";
    return Paint::ref(id);
}

Paint Svg::radial(V2 centre, double rx, double ry, double degrees, const Stops& stops) {
    std::string id = new_id();
    Transform t;
    // Points pass through the rightmost step first: the unit circle is stretched to rx and ry,
    // then turned, then moved to the centre.
    t.translate(centre).rotate(degrees).scale(rx, ry);
    defs_ += "<radialGradient id=\"" + id +
             "\" gradientUnits=\"userSpaceOnUse\" cx=\"0\" cy=\"0\" r=\"1\" gradientTransform=\"" + t.text() + "\">" +
             stops_xml(stops) + "</radialGradient>";
    return Paint::ref(id);
}

// Writes one element, or nothing if it would be invisible. The group opacity is multiplied into
// each shape: a style at 0.5 inside groups at 0.8 and 0.5 ends at 0.2. Overlapping shapes in a
// faded group thus show through each other; a separate Canvas layer avoids that.
void Svg::shape(const std::string& tag, const std::string& geometry, const Style& s) {
    double opacity = opacity_stack_.back() * s.opacity;
    if (opacity <= 0.001) return;
    bool has_fill = !s.fill_paint.is_none();
    bool has_stroke = !s.stroke_paint.is_none() && s.stroke_width > 0;
    if (!has_fill && !has_stroke) return;
    // The fill is written even when it is none, because SVG fills with black by default.
    std::string e = "<" + tag + " " + geometry + " fill=\"" + s.fill_paint.text() + "\"";
    // nanosvg ignores fill-opacity on gradients, so colour alpha only travels
    // through fill-opacity for plain colours; shape opacity covers the rest.
    if (has_fill && !s.fill_paint.is_gradient() && s.fill_paint.alpha() < 1)
        e += " fill-opacity=\"" + num(s.fill_paint.alpha()) + "\"";
    if (s.even_odd) e += " fill-rule=\"evenodd\"";
    if (has_stroke) {
        e += " stroke=\"" + s.stroke_paint.text() + "\" stroke-width=\"" + num(s.stroke_width) + "\"";
        // Round caps and joins are this writer's default but not SVG's, so they have to be spelled
        // out.
        e += s.butt_cap ? " stroke-linecap=\"butt\"" : " stroke-linecap=\"round\"";
        e += s.miter_join ? " stroke-linejoin=\"miter\"" : " stroke-linejoin=\"round\"";
        if (!s.stroke_paint.is_gradient() && s.stroke_paint.alpha() < 1)
            e += " stroke-opacity=\"" + num(s.stroke_paint.alpha()) + "\"";
    }
    if (opacity < 0.999) e += " opacity=\"" + num(opacity) + "\"";
    e += "/>";
    body_ += e;
}

void Svg::path(const Path& p, const Style& s) {
    if (p.empty()) return;
    shape("path", "d=\"" + p.data() + "\"", s);
}

void Svg::circle(V2 c, double r, const Style& s) {
    if (r <= 0) return;
    shape("circle", "cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" r=\"" + num(r) + "\"", s);
}

void Svg::ellipse(V2 c, double rx, double ry, const Style& s, double degrees) {
    if (rx <= 0 || ry <= 0) return;
    std::string g = "cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) + "\"";
    if (degrees != 0) {
        // An SVG ellipse has no angle attribute, so a temporary group turns it about its own
        // centre.
        push(Transform().rotate(degrees, c));
        shape("ellipse", g, s);
        pop();
    } else {
        shape("ellipse", g, s);
    }
}

void Svg::rect(double x, double y, double w, double h, const Style& s, double corner) {
    if (w <= 0 || h <= 0) return;
    std::string g = "x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"";
    if (corner > 0) g += " rx=\"" + num(corner) + "\" ry=\"" + num(corner) + "\"";
    shape("rect", g, s);
}

void Svg::polygon(const std::vector<V2>& pts, const Style& s) {
    if (pts.size() < 2) return;
    Path p;
    p.polyline(pts).close();
    path(p, s);
}

void Svg::line(V2 a, V2 b, const Style& s) {
    Path p;
    p.move(a).line(b);
    path(p, s);
}

// The g element carries the transform alone; the opacity goes onto the stack for shape() to apply.
// The element is opened even for an empty transform, so that pop() has a tag to close.
void Svg::push(const Transform& t, double opacity) {
    body_ += "<g";
    if (!t.text().empty()) body_ += " transform=\"" + t.text() + "\"";
    body_ += ">";
    opacity_stack_.push_back(opacity_stack_.back() * opacity);
}

void Svg::pop() {
    // The bottom entry belongs to no group. Keeping it makes a surplus pop() harmless and back()
    // valid.
    if (opacity_stack_.size() <= 1) return;
    body_ += "</g>";
    opacity_stack_.pop_back();
}

// The returned Group pops when it is destroyed, so it must be held in a variable while its
// contents are drawn. Nested ones have to end in reverse order.
Svg::Group Svg::group(const Transform& t, double opacity) {
    push(t, opacity);
    return Group(*this);
}

Svg::Group Svg::fit(double design_w, double design_h) {
    // The smaller ratio lets the whole design fit. A 100 x 100 design on a 200 x 120 canvas gets k
    // = 1.2 and is moved 40 pixels right. The move precedes the scale in the list, so it counts in
    // canvas pixels.
    double k = std::min(width_ / design_w, height_ / design_h);
    Transform t;
    t.translate((width_ - design_w * k) / 2, (height_ - design_h * k) / 2).scale(k);
    return group(t);
}

std::string Svg::document() const {
    std::string w = std::to_string(width_), h = std::to_string(height_);
    std::string doc = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                      "\" viewBox=\"0 0 " + w + " " + h + "\">";
    if (!defs_.empty()) doc += "<defs>" + defs_ + "</defs>";
    doc += body_;
    // Groups still open are closed in the returned text only, so drawing can go on afterwards.
    // Counting starts at 1 because the bottom entry opened no element.
    for (size_t i = 1; i < opacity_stack_.size(); ++i) doc += "</g>";
    doc += "</svg>";
    return doc;
}

}  // namespace art
