// Small value types shared by the runtime and the game.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
    static constexpr Color rgb(std::uint32_t hex) {
        return Color{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                     static_cast<std::uint8_t>(hex)};
    }
    std::uint32_t hex() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
};

namespace colors {
inline constexpr Color white = Color::rgb(0xFFFFFF);
inline constexpr Color black = Color::rgb(0x000000);
inline constexpr Color red = Color::rgb(0xFF0000);
inline constexpr Color yellow = Color::rgb(0xFFFF00);
inline constexpr Color blue = Color::rgb(0x0000FF);
inline constexpr Color orange = Color::rgb(0xFFA040);
inline constexpr Color purple = Color::rgb(0x800080);
inline constexpr Color green = Color::rgb(0x008000);
inline constexpr Color grey = Color::rgb(0x808080);
inline constexpr Color silver = Color::rgb(0xC0C0C0);
inline constexpr Color aqua = Color::rgb(0x00FFFF);
inline constexpr Color fuchsia = Color::rgb(0xFF00FF);
inline constexpr Color lime = Color::rgb(0x00FF00);
inline constexpr Color teal = Color::rgb(0x008080);
}  // namespace colors

// "#RRGGBB" both ways; parse returns false on anything else.
std::string color_to_string(Color c);
bool parse_color(std::string_view text, Color& out);

// Each channel the mean of the two, fraction dropped.
constexpr Color mix_half(Color a, Color b) {
    return Color{static_cast<std::uint8_t>((a.r + b.r) / 2), static_cast<std::uint8_t>((a.g + b.g) / 2),
                 static_cast<std::uint8_t>((a.b + b.b) / 2)};
}

// Axis-aligned box in room pixels, half-open: [left, right) x [top, bottom).
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool contains(double px, double py) const { return px >= left && px < right && py >= top && py < bottom; }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

bool box_meets_circle(const Box& b, double cx, double cy, double r);
bool box_meets_segment(const Box& b, double x1, double y1, double x2, double y2);

inline constexpr double kPi = 3.14159265358979323846;
inline double dcos(double deg) { return std::cos(deg * kPi / 180.0); }
inline double dsin(double deg) { return std::sin(deg * kPi / 180.0); }

// Flags are numbers; anything above one half counts as true.
inline bool truthy(double v) { return v > 0.5; }
// A flag's number: 1 for true, 0 for false.
inline double as_flag(bool b) { return b ? 1 : 0; }
// -1, 0 or 1, by the sign of v (0 for NaN).
inline double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Shortest text that reads back as the same double ("1", "0.1", "-2.5e-07"); defined with the INI store.
std::string format_real(double v);

}  // namespace rt
