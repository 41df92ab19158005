#include "runtime/types.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

std::string color_to_string(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

bool parse_color(std::string_view text, Color& out) {
    // Tiled writes #AARRGGBB when a colour has alpha; the alpha is dropped.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    std::uint32_t v = 0;
    auto digits = text.substr(1);
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (res.ec != std::errc{} || res.ptr != digits.data() + digits.size()) return false;
    out = Color::rgb(v & 0xFFFFFFu);
    return true;
}

namespace {
// A box at no place (NaN) meets nothing: the broad phase never lists one, so
// a query must not find it when a kind is few enough to be tested directly.
bool placed(const Box& b) { return b.left <= b.right && b.top <= b.bottom; }
}  // namespace

bool box_meets_circle(const Box& b, double cx, double cy, double r) {
    if (!placed(b)) return false;
    double nx = std::clamp(cx, b.left, b.right);
    double ny = std::clamp(cy, b.top, b.bottom);
    double dx = cx - nx, dy = cy - ny;
    return dx * dx + dy * dy <= r * r;
}

// Liang-Barsky clip of the segment against the box.
bool box_meets_segment(const Box& b, double x1, double y1, double x2, double y2) {
    // NaN would compare false everywhere below and pass for a hit.
    if (!placed(b) || std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return false;
    double t0 = 0, t1 = 1;
    double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace rt
