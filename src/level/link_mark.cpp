/*
 * Draws a numbered disc whose colour follows from the link number, so equal numbers match without
 * any shared state. Each colour is multiplied by the world tint before drawing.
 */
#include "level/link_mark.h"

#include <cmath>
#include <iterator>
#include <string>

#include "player/dual_world.h"
#include "runtime/draw.h"
#include "runtime/world.h"

namespace game {

namespace {

// Hues apart from the door colours (red, yellow, blue, orange, purple, green),
// so a badge never reads as the colour of a door.
constexpr rt::Color kPalette[] = {rt::Color::rgb(0x1FA8A0), rt::Color::rgb(0xD9468C), rt::Color::rgb(0x8A6A3E),
                                  rt::Color::rgb(0x4E5FBF), rt::Color::rgb(0x7BA428), rt::Color::rgb(0x5A5A66)};
constexpr rt::Color kRim = rt::Color::rgb(0x2A2633);
constexpr double kRadius = 34, kRimWidth = 6;

// Scales by b as a fraction of 255: 255 leaves a unchanged, 128 turns 200 into 100.
std::uint8_t times(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); }

rt::Color tinted(rt::Color c, rt::Color tint) {
    return rt::Color{times(c.r, tint.r), times(c.g, tint.g), times(c.b, tint.b)};
}

}  // namespace

rt::Color link_mark_color(double identifier) {
    const long long n = static_cast<long long>(std::floor(identifier));
    const long long size = static_cast<long long>(std::size(kPalette));
    // The remainder of a negative number is negative in C++, so size is added back: 1 and 7 give
    // index 0, and 0 gives 5.
    return kPalette[((n - 1) % size + size) % size];
}

void draw_link_mark(rt::Instance& self, double identifier, double x, double y) {
    // Written as a negation so that NaN is turned away too.
    if (!(identifier >= 1) || identifier > 999) return;
    rt::World& w = self.world();
    rt::Draw& d = w.draw();
    rt::DrawStyleScope keep(d);
    const rt::Color tint = dynamic_lighting(self);
    d.alpha = self.image_alpha;
    d.color = tinted(kRim, tint);
    // The rim is a full disc of radius 40; the next disc, of 34, covers all but its outer 6.
    d.circle(x, y, kRadius + kRimWidth, false);
    d.color = tinted(link_mark_color(identifier), tint);
    d.circle(x, y, kRadius, false);
    d.font = &w.font("font4");
    d.color = tinted(rt::colors::white, tint);
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::middle;
    d.text(x, y, std::to_string(static_cast<long long>(identifier)));
}

}  // namespace game
